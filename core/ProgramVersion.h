#pragma once

#include <QString>

#include <optional>

// The program version text: major version, ".", minor version and revision, each a decimal
// number without leading zeros and no point between the last two (file version 1.2.0.4 gives
// "1.24"; 0.10.0 gives "0.100"). The main program, the updater and the release tool share it.
namespace ProgramVersion {
QString Text();

// A version text read back into its numbers: the last digit after the point is the revision,
// the digits before it the minor version ("0.100" is 0, 10, 0; "1.24" is 1, 2, 4). A single
// digit after the point is the minor version of revision 0 ("1.3" reads as "1.30" does), and a
// text without a point is a major version alone. Blanks around the text are passed over.
struct Parts {
    qint64 major = 0;
    qint64 minor = 0;
    qint64 revision = 0;
    auto operator<=>(const Parts&) const = default;
};
std::optional<Parts> Read(const QString& text);

// Whether `offered` is a later version than `running`, compared as numbers part by part, so
// that "0.100" comes after "0.90"; false when either text is not a version.
bool IsNewer(const QString& offered, const QString& running);

// Whether the lowest version a module or a catalogue entry needs is later than `running`: as
// numbers when both read as versions, else as plain text, as the module files were written.
bool NeedsLater(const QString& needed, const QString& running);
}
