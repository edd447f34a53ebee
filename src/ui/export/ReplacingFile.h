#pragma once

#include <QString>

namespace orbex::ui {

// A file written by way of a temporary file in the destination's folder,
// which replaces the destination only once complete: whatever fails on the
// way, the user's old file stays as it was and no temporary file is left.
// Failures throw sheet::writeFailure.
class ReplacingFile {
public:
    // Creates the empty temporary file (with the old file's permissions when
    // there is one).
    explicit ReplacingFile(const QString &destination);
    // Removes the temporary file unless it was committed.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    QString destination() const { return m_destination; }
    QString temporaryPath() const { return m_temporary; }

    // Flushes the temporary file to disk and renames it over the destination.
    void commit();

private:
    QString m_destination;
    QString m_temporary;
    bool m_committed = false;
};

} // namespace orbex::ui
