/*
 * Holds the non-template half of the JSON form: member naming, the type error, ISO date text,
 * reading JSON files and writing files atomically. LoadFileToJson opens the file and hands its
 * bytes to BytesToJson. SaveJsonToFile dumps the JSON compactly and passes the bytes to
 * GravaArquivoAtomico, which runs the hook set by DefineGanchoAntesRenomear between the write and
 * the rename.
 */
#include "common/jsonobj.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tovra {

// Only one leading "F" is dropped, then an ASCII capital is lowered: "FTableName" gives
// "tableName", "Nome" gives "nome", and "F" gives an empty name.
std::string JsonNomeMembro(std::string_view nome) {
  std::string s(nome);
  if (!s.empty() && s[0] == 'F') s.erase(0, 1);
  if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
  return s;
}

namespace detalhe {
void ErroTipo(const char* esperado, const Json& j) {
  throw std::runtime_error(std::string("JSON: esperado ") + esperado + ", encontrado " + j.type_name());
}
}  // namespace detalhe

QString DataParaIso(const QDateTime& d) {
  if (!d.isValid()) return QString();
  // The value is converted to UTC and written with milliseconds and a literal "Z"; an invalid date
  // gives an empty text.
  return d.toUTC().toString("yyyy-MM-ddTHH:mm:ss.zzzZ");
}

QDateTime DataDeIso(const QString& texto) {
  // Tries the form with milliseconds first, then plain ISO 8601.
  QDateTime d = QDateTime::fromString(texto, Qt::ISODateWithMs);
  if (!d.isValid()) d = QDateTime::fromString(texto, Qt::ISODate);
  return d;
}

std::optional<Json> TJsonLib::LoadFileToJson(const QString& arquivo) {
  QFile f(arquivo);
  if (!f.exists()) throw std::runtime_error(("Arquivo não encotrado: \r" + arquivo).toStdString());
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error(("Falha ao abrir o arquivo: \r" + arquivo).toStdString());
  return BytesToJson(f.readAll());
}

std::optional<Json> TJsonLib::BytesToJson(const QByteArray& bytes) {
  const QString texto = DecodeTextFile(bytes);
  // Parsing without exceptions turns malformed text into a discarded value; arrays and scalars
  // also answer nothing.
  Json j = Json::parse(texto.toStdString(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

void TJsonLib::SaveJsonToFile(const Json& json, const QString& arquivo, bool privado) {
  GravaArquivoAtomico(arquivo, QByteArray::fromStdString(json.dump()), privado);
}

QString TJsonLib::TrocaCharEspec(const QString& s) {
  QString r = s;
  r.replace(":", "%3A");
  r.replace("/", "%2F");
  r.replace(" ", "%20");
  r.replace(".", "%2E");
  r.replace("\\", "%5C");
  return r;
}

namespace {
std::function<void(const QString&)>& Gancho() {
  // Empty by default, so ordinary writes skip the hook.
  static std::function<void(const QString&)> g;
  return g;
}
}  // namespace

void DefineGanchoAntesRenomear(std::function<void(const QString&)> gancho) { Gancho() = std::move(gancho); }

void GravaArquivoAtomico(const QString& arquivo, const QByteArray& conteudo, bool privado) {
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly))
    throw std::runtime_error(("Falha ao gravar o arquivo " + arquivo + ": " + f.errorString()).toStdString());
  // The permissions are set on the temporary file before any content is written, and set again on
  // the final name after commit.
  if (privado) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // A short write throws before commit; the uncommitted QSaveFile then discards its temporary
  // file.
  if (f.write(conteudo) != conteudo.size())
    throw std::runtime_error(("Falha ao gravar o arquivo " + arquivo + ": " + f.errorString()).toStdString());
  if (Gancho()) Gancho()(arquivo);  // a hook that throws discards the temporary file
  if (!f.commit())
    throw std::runtime_error(("Falha ao gravar o arquivo " + arquivo + ": " + f.errorString()).toStdString());
  if (privado) QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace tovra
