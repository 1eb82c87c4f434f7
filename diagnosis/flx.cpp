/*
 * Implements the package-list entries and the file and version helpers declared in flx.h. A
 * TClass_ZipInfo works out its extension, bare name and system id from Farquivo only when asked,
 * and keeps them in mutable fields that SistemaID and ZipName share. Package lists go to and from
 * JSON through the fields listed in TOVRA_JSON_CAMPOS. ExtraiZip uses libzip in two passes: it
 * checks every entry's count, place and declared size, then streams each accepted entry into a
 * QSaveFile.
 */
#include "diagnosis/flx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <stdexcept>
#include <vector>
#include <zip.h>

#include "common/debug.h"
#include "common/pastas.h"

namespace tovra {

// Splits at the last dot, so "00123.flx" gives "flx" and "00123". With no dot, or a trailing dot
// as in "abc.", the extension is empty, it answers false and FarquivoSemExtensao keeps its old
// value.
bool TClass_ZipInfo::LeExtensao() const {
  const qsizetype ponto = Farquivo.lastIndexOf('.');
  FExtensao = ponto >= 0 ? Farquivo.mid(ponto + 1) : QString();
  if (FExtensao.isEmpty()) return false;
  FarquivoSemExtensao = Farquivo.left(ponto);
  return true;
}

uint32_t TClass_ZipInfo::SistemaID() const {
  // Only a nonzero id counts as cached. Because 0 also means "not worked out yet", a name like
  // "m000.mnu" is parsed again on every call.
  if (FSistemaID != 0 || Farquivo.isEmpty()) return FSistemaID;
  if (!LeExtensao()) return FSistemaID;
  if (FExtensao.toUpper() == "MNU") {
    FSistemaID = 0;
  } else {
    bool ok = false;
    // Base-10 parse: "00123" gives 123, while "abc" fails and gives 0.
    const uint32_t id = FarquivoSemExtensao.toUInt(&ok, 10);
    FSistemaID = ok ? id : 0;
  }
  return FSistemaID;
}

QString TClass_ZipInfo::ZipName() const {
  if (LeExtensao()) {
    // Called only to fill FSistemaID, so the cached fields match before the entry is saved.
    // Example: "00123.flx" with crc "987" gives "00123_flx_987.zip".
    SistemaID();
    return FarquivoSemExtensao + "_" + FExtensao + "_" + Fcrc + ".zip";
  }
  return Farquivo + "_" + Fcrc + ".zip";
}

QString TClass_ZipInfo::FWZipName() {
  // Marks the entry as having no extension and no system. A later SistemaID call still parses
  // Farquivo again, because 0 is not taken as cached.
  FarquivoSemExtensao = Farquivo;
  FExtensao.clear();
  FSistemaID = 0;
  return Farquivo + "_" + Fcrc + ".zip";
}

TClass_ZipInfo* TLista_ZipInfo::GetInfoBySistemaID(uint32_t sistemaId) const {
  // Answers the first match. An id of 0 matches the first entry whose name is not a number, such
  // as a menu file.
  for (const auto& z : Raw())
    if (z->SistemaID() == sistemaId) return z.get();
  return nullptr;
}

TClass_ZipInfo* TLista_ZipInfo::GetInfoBySistemaArquivo(const QString& nome) const {
  for (const auto& z : Raw())
    if (z->Farquivo == nome || z->ZipName() == nome) return z.get();
  return nullptr;
}

bool TLista_ZipInfo::TemArquivoPraBaixar() const {
  for (const auto& z : Raw())
    if (z->Fbaixar) return true;
  return false;
}
bool TLista_ZipInfo::TemArquivoPraAtualizar() const {
  for (const auto& z : Raw())
    if (z->FAtualizar) return true;
  return false;
}
bool TLista_ZipInfo::TemArquivoComErro() const {
  for (const auto& z : Raw())
    if (z->FErro) return true;
  return false;
}

std::unique_ptr<TLista_ZipInfo> CarregaListaZipInfo(const QString& arquivo) {
  if (!QFile::exists(arquivo)) {
    TDebug::Linha("File not found: " + arquivo);
    return nullptr;
  }
  try {
    std::optional<Json> j = TJsonLib::LoadFileToJson(arquivo);
    // Turning an empty result into an exception lets a bad file and a failed conversion share one
    // catch, and both give nullptr.
    if (!j) throw std::runtime_error("não é um objeto JSON");
    auto lista = std::make_unique<TLista_ZipInfo>();
    ListaDeJson<TClass_ZipInfo>(*j, *lista);
    return lista;
  } catch (const std::exception& e) {
    TDebug::Linha("Falha ao ler json: " + arquivo + " - " + QString::fromUtf8(e.what()));
    return nullptr;
  }
}

void SalvaListaZipInfo(const TLista_ZipInfo& lista, const QString& arquivo) {
  TJsonLib::SaveJsonToFile(ListaParaJson<TClass_ZipInfo>(lista), arquivo);
}

namespace {
// The entry's path inside the folder, or empty when it would leave it.
QString CaminhoSeguro(const QString& pasta, const QString& nome) {
  QString n = nome;
  // Backslashes become slashes first, so "..\x" and "C:\x" are caught by the checks below. A drive
  // letter is seen as ':' in second place. Example: "a/../b" gives empty. A trailing '/' is kept,
  // which is how ExtraiZip tells folders apart.
  n.replace('\\', '/');
  if (n.isEmpty() || n.startsWith('/') || (n.size() >= 2 && n[1] == ':')) return QString();
  for (const QString& parte : n.split('/'))
    if (parte == "..") return QString();
  return QDir(pasta).absolutePath() + "/" + n;
}

// Every throw below closes the archive through this guard; zip_discard closes it without writing
// anything back.
struct Zip {
  zip_t* z = nullptr;
  ~Zip() {
    if (z) zip_discard(z);
  }
};
}  // namespace

void ExtraiZip(const QString& arquivoZip, const QString& pasta, bool apagarDepois, qint64 limiteTotal,
               const TFiltroZip& filtro, qint64 limiteEntradas) {
  int erro = 0;
  Zip zip;
  zip.z = zip_open(QFile::encodeName(arquivoZip).constData(), ZIP_RDONLY, &erro);
  if (!zip.z) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, erro);
    const QString msg = QString::fromUtf8(zip_error_strerror(&ze));
    zip_error_fini(&ze);
    throw std::runtime_error(("Falha ao abrir o zip " + arquivoZip + ": " + msg).toStdString());
  }
  const zip_int64_t n = zip_get_num_entries(zip.z, 0);
  if (n < 0) throw std::runtime_error(("Falha ao ler o zip " + arquivoZip).toStdString());
  // The count is checked before any entry is read, and a negative limit turns the check off.
  // Example: with a limit of 1000, 1001 entries are refused.
  if (limiteEntradas >= 0 && n > limiteEntradas) {
    TDebug::Linha("Zip com entradas demais, recusado: " + arquivoZip + " (" + QString::number(n) + ")");
    throw std::runtime_error(("Zip recusado: tem " + QString::number(n) + " entradas, mais que o limite de " +
                              QString::number(limiteEntradas) + " (" + arquivoZip + ")").toStdString());
  }
  // Every entry is checked before anything is written: its place and the total size.
  std::vector<std::pair<zip_uint64_t, QString>> entradas;
  // Adds the declared sizes of the accepted file entries only; skipped entries and folders add
  // nothing. A negative limiteTotal turns the check off.
  zip_uint64_t total = 0;
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* nome = zip_get_name(zip.z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    const QString q = QString::fromUtf8(nome ? nome : "");
    // The filter runs before the path check. So in ExtraiDicionarios a ".." entry the filter
    // rejects is only skipped, and the archive is not refused.
    if (filtro && !filtro(q)) {
      TDebug::Linha("Entrada ignorada no zip " + arquivoZip + ": " + q);
      continue;
    }
    const QString destino = CaminhoSeguro(pasta, q);
    if (destino.isEmpty()) {
      TDebug::Linha("Entrada recusada no zip " + arquivoZip + ": " + q);
      throw std::runtime_error(
          ("Entrada do zip fora da pasta de destino, arquivo recusado: " + q + " (" + arquivoZip + ")").toStdString());
    }
    if (!destino.endsWith('/')) {
      zip_stat_t st;
      zip_stat_init(&st);
      if (zip_stat_index(zip.z, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw std::runtime_error(("Falha ao ler o zip " + arquivoZip).toStdString());
      total += st.size;
      if (limiteTotal >= 0 && total > static_cast<zip_uint64_t>(limiteTotal)) {
        TDebug::Linha("Zip grande demais, recusado: " + arquivoZip);
        throw std::runtime_error(("Zip recusado: o conteúdo passa de " + QString::number(limiteTotal) +
                                  " bytes (" + arquivoZip + ")").toStdString());
      }
    }
    entradas.push_back({static_cast<zip_uint64_t>(i), destino});
  }
  // Second pass: nothing has been written before this point.
  QDir().mkpath(pasta);
  for (const auto& [i, destino] : entradas) {
    if (destino.endsWith('/')) {
      QDir().mkpath(destino);
      continue;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // Looked up again because the declared size is what the bytes read are measured against.
    if (zip_stat_index(zip.z, i, 0, &st) != 0)
      throw std::runtime_error(("Falha ao ler o zip " + arquivoZip).toStdString());
    zip_file_t* f = zip_fopen_index(zip.z, i, 0);
    if (!f) throw std::runtime_error(("Falha ao ler o zip " + arquivoZip + ": " + destino).toStdString());
    // The size in the archive's directory is a claim, not a buffer size: the bytes
    // go to the file in pieces as they are inflated, and an entry that gives more
    // or fewer bytes than it declared is refused (the old file stays).
    QDir().mkpath(QFileInfo(destino).absolutePath());
    // Entries committed earlier stay on disk, so an error partway through leaves part of the
    // archive extracted.
    QSaveFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly)) {
      zip_fclose(f);
      throw std::runtime_error(("Falha ao gravar o arquivo " + destino + ": " + saida.errorString()).toStdString());
    }
    std::vector<char> bloco(64 * 1024);
    zip_uint64_t lidos = 0;
    bool ok = true;
    for (;;) {
      const zip_int64_t r = zip_fread(f, bloco.data(), bloco.size());
      // A negative read is an error; zero means the entry has ended.
      if (r < 0) ok = false;
      if (r <= 0) break;
      lidos += static_cast<zip_uint64_t>(r);
      // Stops as soon as the entry passes its declared size, and also stops on a short write.
      if (lidos > st.size || saida.write(bloco.data(), r) != r) {
        ok = false;
        break;
      }
    }
    zip_fclose(f);
    // Getting fewer bytes than declared is refused as well.
    if (!ok || lidos != st.size) {
      saida.cancelWriting();
      throw std::runtime_error(("Zip corrompido " + arquivoZip + ": " + destino).toStdString());
    }
    if (!saida.commit())
      throw std::runtime_error(("Falha ao gravar o arquivo " + destino + ": " + saida.errorString()).toStdString());
  }
  // Closed here and cleared so the guard does not discard it a second time. The zip is deleted
  // only once every entry has gone through, because any throw leaves before this point.
  zip_discard(zip.z);
  zip.z = nullptr;
  if (apagarDepois) QFile::remove(arquivoZip);
}

bool NomeDicionarioValido(const QString& nome) {
  // The prefix is 10 characters and ".ini" is 4, so a size above 14 needs at least one character
  // between them; "dic_tovra_.ini" is rejected.
  return NomeArquivoSeguro(nome) && nome.startsWith("dic_tovra_", Qt::CaseInsensitive) &&
         nome.endsWith(".ini", Qt::CaseInsensitive) && nome.size() > 14;
}

QStringList ExtraiDicionarios(const QString& arquivoZip, const QString& pasta) {
  QStringList extraidos;
  ExtraiZip(
      arquivoZip, pasta, false, kLimiteExtracaoDicionarios,
      [&extraidos](const QString& nome) {
        // Names are recorded during the checking pass. If extraction throws later, the exception
        // passes through and no list is returned.
        if (!NomeDicionarioValido(nome)) return false;
        extraidos << nome;
        return true;
      },
      kLimiteEntradasDicionarios);
  return extraidos;
}

QString NomeSemExtensao(const QString& arquivo) { return QFileInfo(arquivo).completeBaseName(); }

QString TiraZerosEsquerda(const QString& texto) {
  qsizetype i = 0;
  while (i < texto.size() && texto[i] == '0') ++i;
  return texto.mid(i);
}

// Pads but never cuts: (123456, 5) gives "123456".
QString NumeroComZeros(long long n, int largura) { return QString::number(n).rightJustified(largura, '0'); }

QString MaiorVersao(const QString& a, const QString& b) {
  const QStringList pa = a.split('.');
  const QStringList pb = b.split('.');
  const qsizetype n = std::max(pa.size(), pb.size());
  for (qsizetype i = 0; i < n; ++i) {
    // A component that is not a number reads as 0. Example: "1.10" against "1.9" compares 10 with
    // 9 and answers "1.10", returned as given, not normalized.
    const long long va = i < pa.size() ? pa[i].trimmed().toLongLong() : 0;
    const long long vb = i < pb.size() ? pb[i].trimmed().toLongLong() : 0;
    if (vb < va) return a;
    if (va < vb) return b;
  }
  return QString();
}

bool VersaoMaisNova(const QString& a, const QString& b) {
  const QString m = MaiorVersao(a, b);
  // Equal versions give an empty string, so the answer is false.
  return !m.isEmpty() && m == a;
}

QString EscolheScriptSistema(const TLista_ZipInfo* lista, uint32_t sistemaId, bool modoTeste,
                             const QString& pastaFlxTeste, bool equipamentoV3) {
  // Checked before the list is looked at, so system 700 on a V3 ignores its entry.
  if (sistemaId == 700 && equipamentoV3) return "00700.app";
  const TClass_ZipInfo* z = lista ? lista->GetInfoBySistemaID(sistemaId) : nullptr;
  if (!modoTeste) return z ? z->FlxName() : QString();
  if (z) return z->FlxName();
  const QString v4 = NumeroComZeros(sistemaId, 5) + ".v4";
  // The folder and the name are joined as they are, so pastaFlxTeste has to end with a separator.
  if (QFile::exists(pastaFlxTeste + v4)) return v4;
  return NumeroComZeros(sistemaId, 5) + ".flx";
}

bool EhScriptV4(const QString& nomeScript, uint32_t sistemaId) {
  // The ".V4" can be anywhere in the name, not only at its end.
  return nomeScript.toUpper().contains(".V4") || sistemaId == 700;
}

}  // namespace tovra
