#pragma once
// Format patterns of the dictionary texts, in the maker's style: "%s", "%d", "%u",
// "%x", "%f", "%.2f", "%5d", "%-5s", "%0:s" (argument index), "%%". Arguments are
// texts; numeric directives read them as numbers. A width or precision taken from
// the argument list ("*") is not supported.
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace tovra {

// The patterns come with the dictionaries from the maker's server, so a width or a
// precision beyond this is cut down to it: "%2000000000s" pads to 1000 characters
// instead of asking for gigabytes, and a run of digits too long for any integer
// reads as the bound. No dictionary text needs more than a line's width.
inline constexpr int kLimiteLarguraFormato = 1000;

// Raises std::invalid_argument when an argument is missing (also an index too large
// for any argument list), a numeric directive gets a text that is no number, or the
// pattern is malformed.
QString FormataTexto(const QString& padrao, const QStringList& args);

}  // namespace tovra
