#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

namespace orbex::test {

// When QC_SCREENSHOTS names a folder, keeps a picture of a window a test
// drives there (NAME.png), for the user guide and for review.
inline void saveScreenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("QC_SCREENSHOTS");
    if (folder.isEmpty() || !window)
        return;
    QDir().mkpath(folder);
    window->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")), "PNG");
}

} // namespace orbex::test
