/*
 * Keeps the process-wide debug log in two forms and masks addresses and e-mail addresses before
 * any line is kept. TDebug holds its state in one function-local static. The first Linha while
 * active creates both the in-memory line list and the TClassSystemDebug live file, and replays any
 * information lines gathered before it. SalvaDump writes the list to a .dbg file with the
 * information block, empties the list, then has the writer rename its live file and open a new
 * one. Finaliza drops everything without renaming, and every file is created readable and writable
 * by its owner only.
 */
#include "common/debug.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <stdexcept>

#include "common/pastas.h"

namespace tovra {

QString DebugHora(const QDateTime& t) { return t.toString("HH:mm:ss.zzz"); }
QString DebugNomeArquivo(const QDateTime& t) { return t.toString("yyMMdd_HHmmsszzz"); }

namespace {
QString Carimbo(const QDateTime& t) { return DebugHora(t) + ": "; }

constexpr QFileDevice::Permissions kSoDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// "%40" is the percent-encoded "@", so an address escaped inside a URL is caught too.
bool TemArroba(const QString& s) { return s.contains('@') || s.contains("%40", Qt::CaseInsensitive); }

bool NomeDeSenha(const QString& nome) {
  // The whole name is compared in lower case: "Password" matches, but "mypassword" does not.
  static const QStringList nomes = {"senha", "password", "passwd", "pass", "pw", "pwd", "token", "chave", "key"};
  return nomes.contains(nome.toLower());
}
}  // namespace

QString MascaraUrl(const QString& url) {
  const qsizetype esquema = url.indexOf("://");
  if (esquema < 0) return url;
  // The authority runs from just after "://" up to the first "/", "?" or "#", or to the end of the
  // text.
  const qsizetype inicioAut = esquema + 3;
  qsizetype fimAut = inicioAut;
  while (fimAut < url.size() && url[fimAut] != '/' && url[fimAut] != '?' && url[fimAut] != '#') ++fimAut;
  QString autoridade = url.mid(inicioAut, fimAut - inicioAut);
  const qsizetype arroba = autoridade.lastIndexOf('@');
  if (arroba >= 0) autoridade = "***" + autoridade.mid(arroba);
  QString resto = url.mid(fimAut);
  QString fragmento;
  // The fragment is split off first, so a "?" inside it is not taken as the start of the query.
  if (const qsizetype h = resto.indexOf('#'); h >= 0) {
    fragmento = resto.mid(h);
    resto.truncate(h);
  }
  QString consulta;
  if (const qsizetype q = resto.indexOf('?'); q >= 0) {
    consulta = resto.mid(q + 1);
    resto.truncate(q);
  }
  // A non-empty path starts with "/", so the first segment is empty and the join puts the leading
  // slash back.
  QStringList segmentos = resto.split('/');
  for (QString& seg : segmentos)
    if (TemArroba(seg)) seg = "***";
  QString r = url.left(inicioAut) + autoridade + segmentos.join('/');
  // consulta stays null when no "?" was found, so a URL without a query gets no "?" added.
  if (!consulta.isNull()) {
    QStringList pares = consulta.split('&');
    for (QString& par : pares) {
      const qsizetype igual = par.indexOf('=');
      const QString nome = igual >= 0 ? par.left(igual) : par;
      const QString valor = igual >= 0 ? par.mid(igual + 1) : QString();
      // A matching key keeps its name: "?pwd=x&a=1" becomes "?pwd=***&a=1". A bare word holding an
      // e-mail address becomes "***" as a whole.
      if (igual >= 0 && (NomeDeSenha(nome) || TemArroba(valor))) par = nome + "=***";
      else if (igual < 0 && TemArroba(par)) par = "***";
    }
    r += "?" + pares.join('&');
  }
  if (TemArroba(fragmento)) fragmento = "#***";
  return r + fragmento;
}

QString MascaraSigilos(const QString& texto) {
  // Most lines (device frames, steps) hold neither an address nor an e-mail.
  if (!texto.contains("://") && !TemArroba(texto)) return texto;
  static const QRegularExpression url(QStringLiteral(R"([A-Za-z][A-Za-z0-9+.\-]*://[^\s"'<>]+)"));
  static const QRegularExpression email(
      QStringLiteral(R"([A-Za-z0-9._%+\-]+(?:@|%40)[A-Za-z0-9\-]+(?:\.[A-Za-z0-9\-]+)+)"),
      QRegularExpression::CaseInsensitiveOption);
  // Text between URL matches is copied unchanged, and each URL is replaced by its masked form.
  QString r;
  qsizetype ultimo = 0;
  auto it = url.globalMatch(texto);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    r += texto.mid(ultimo, m.capturedStart() - ultimo);
    r += MascaraUrl(m.captured());
    ultimo = m.capturedEnd();
  }
  r += texto.mid(ultimo);
  r.replace(email, QStringLiteral("***"));
  return r;
}

namespace {

void Move(const QString& de, const QString& para) {
  // An existing target is removed first because QFile::rename does not overwrite a file.
  if (QFile::exists(para)) QFile::remove(para);
  if (!QFile::rename(de, para))
    throw std::runtime_error(("Falha ao renomear o log " + de + " para " + para).toStdString());
}
}  // namespace

TClassSystemDebug::TClassSystemDebug(const QString& pastaLogs) : FFilePath(pastaLogs) { Abre(); }

TClassSystemDebug::~TClassSystemDebug() {
  if (FArquivo) FArquivo->close();
}

void TClassSystemDebug::Abre() {
  QDir().mkpath(FFilePath);
  FFileName = DebugNomeArquivo(QDateTime::currentDateTime()) + ".ndbg";
  FArquivo = std::make_unique<QFile>(FFilePath + FFileName);
  // The log holds device serials, addresses and service traces: the user's alone.
  if (!FArquivo->open(QIODevice::WriteOnly | QIODevice::Truncate, kSoDono)) {
    QString erro = FArquivo->errorString();
    FArquivo.reset();
    throw std::runtime_error(("Falha ao abrir o log " + FFilePath + FFileName + ": " + erro).toStdString());
  }
  // Also narrows a file that already existed, since the permissions passed to open apply only when
  // the file is created.
  FArquivo->setPermissions(kSoDono);
}

void TClassSystemDebug::AddText(const QString& texto) {
  // Lines are dropped without error while no file is open, for example after Abre failed and reset
  // the pointer.
  if (!FArquivo) return;
  FArquivo->write((Carimbo(QDateTime::currentDateTime()) + texto + "\n").toUtf8());
  // Flushed after each line so the file on disk holds every line written so far.
  FArquivo->flush();
}

void TClassSystemDebug::AddInfo(const QString& texto) { FInfo.append(texto); }
void TClassSystemDebug::LimpaInfo() { FInfo.clear(); }

void TClassSystemDebug::SaveDebug(const QString& label) {
  if (FArquivo) {
    // The information block is added at the end of the file being closed, under kInfoCabecalho,
    // with each line prefixed "*** ".
    if (!FInfo.isEmpty()) {
      AddText(kInfoCabecalho);
      for (const QString& i : FInfo) AddText("*** " + i);
    }
    FArquivo->close();
    FArquivo.reset();
    const QString atual = FFilePath + FFileName;
    // Renamed to a new timestamp plus "_" and the label, in the form
    // "YYMMDD_HHNNSSZZZ_<label>.ndbg". Abre then starts a fresh live file.
    if (QFile::exists(atual))
      Move(atual, FFilePath + DebugNomeArquivo(QDateTime::currentDateTime()) + "_" + label + ".ndbg");
  }
  // Runs even when no file was open, so a writer whose earlier open failed tries again here.
  Abre();
}

namespace {
struct EstadoDebug {
  bool ativo = false;
  std::optional<QStringList> linhas;  // created at the first line written
  std::optional<QStringList> info;    // created at the first information call
  // Created together with linhas, so a writer exists whenever linhas does, until Finaliza.
  std::unique_ptr<TClassSystemDebug> writer;
};
EstadoDebug& D() {
  static EstadoDebug d;
  return d;
}
}  // namespace

void TDebug::DefineAtivo(bool ativo) { D().ativo = ativo; }
bool TDebug::Ativo() { return D().ativo; }

void TDebug::Linha(const QString& texto) {
  EstadoDebug& d = D();
  if (!d.ativo) return;
  if (!d.linhas) {
    // The live file is made only at the first line, so an active session that logs nothing leaves
    // no file.
    d.linhas.emplace();
    d.writer = std::make_unique<TClassSystemDebug>(Pastas::Logs());
    // Information added before the first line is replayed into the new writer so its dumps carry
    // it.
    if (d.info)
      for (const QString& i : *d.info) d.writer->AddInfo(i);
  }
  // Masked once, and both outputs receive the masked text; the writer stamps its own time a moment
  // later.
  const QString linha = MascaraSigilos(texto);
  d.linhas->append(Carimbo(QDateTime::currentDateTime()) + linha);
  d.writer->AddText(linha);
}

void TDebug::AddInfo(const QString& texto) {
  EstadoDebug& d = D();
  if (!d.ativo) return;
  if (!d.info) d.info.emplace();
  d.info->append(texto);
  if (d.writer) d.writer->AddInfo(texto);
}

void TDebug::LimpaInfo() {
  EstadoDebug& d = D();
  if (!d.ativo) return;
  if (!d.info) d.info.emplace();
  d.info->clear();
  if (d.writer) d.writer->LimpaInfo();
}

void TDebug::SalvaDump(const QString& label) {
  EstadoDebug& d = D();
  // Nothing happens before the first line: with no list there is no writer either.
  if (!d.ativo || !d.linhas) return;
  // An empty list writes no .dbg file, but the live file below is still renamed.
  if (!d.linhas->isEmpty()) {
    const QDateTime agora = QDateTime::currentDateTime();
    const QString nome = Pastas::Logs() + DebugNomeArquivo(agora) + "_" + label + ".dbg";
    if (QFile::exists(nome)) QFile::remove(nome);
    if (d.info) {
      // The block goes into the list and is cleared with it. d.info itself is kept, so later dumps
      // repeat the block.
      d.linhas->append(Carimbo(agora) + kInfoCabecalho);
      for (const QString& i : *d.info) d.linhas->append(Carimbo(agora) + "*** " + i);
    }
    QDir().mkpath(Pastas::Logs());
    QFile f(nome);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, kSoDono))
      throw std::runtime_error(("Falha ao gravar o log " + nome + ": " + f.errorString()).toStdString());
    f.setPermissions(kSoDono);
    QByteArray tudo;
    for (const QString& l : *d.linhas) tudo += (l + "\n").toUtf8();
    f.write(tudo);
    f.close();
    d.linhas->clear();
  }
  if (d.writer) d.writer->SaveDebug(label);
}

void TDebug::Erro(const QString& mensagem, const QString& label) {
  Linha(mensagem);
  SalvaDump(label);
}

// The active flag is left as it is, so the next Linha starts a new list and a new live file.
void TDebug::Finaliza() {
  EstadoDebug& d = D();
  d.writer.reset();
  d.linhas.reset();
  d.info.reset();
}

void TDebug::ApagaLogs() {
  QDir logs(Pastas::Logs());
  if (!logs.exists()) return;
  // Hidden and system files are included; subfolders are left in place.
  for (const QFileInfo& fi : logs.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
    QFile::remove(fi.absoluteFilePath());
}

QStringList TDebug::Linhas() { return D().linhas.value_or(QStringList{}); }
QStringList TDebug::Info() { return D().info.value_or(QStringList{}); }
TClassSystemDebug* TDebug::Writer() { return D().writer.get(); }

}  // namespace tovra
