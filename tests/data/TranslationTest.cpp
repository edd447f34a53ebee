// The translation of Qt's standard texts from the file beside the executable.
#include "data/DataModuleLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QString cancelText() { return QCoreApplication::translate("QPlatformTheme", "Cancel"); }

void writeFile(const QByteArray &contents)
{
    QFile file(orbex::TDataModule_Library::translationFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
}

// One test, so that no other test of this binary runs while the file exists.
TEST(DataModuleCreate, TranslatesStandardTextsWhileTheFileIsThere)
{
    struct RemoveFile {
        ~RemoveFile() { QFile::remove(orbex::TDataModule_Library::translationFilePath()); }
    } removeFile;

    writeFile("[English]\nCancel=Cancel!\n\n[Portugues]\n; texts of the dialogs\nCancel = Cancelar\n"
              "&Yes=&Sim\n[Espanol]\nCancel=Cancelar-es\n");
    {
        orbex::TDataModule_Library dataModule;
        EXPECT_EQ(cancelText(), QStringLiteral("Cancelar"));   // the second section
        EXPECT_EQ(QCoreApplication::translate("QDialogButtonBox", "&Yes"), QStringLiteral("&Sim"));
        EXPECT_EQ(QCoreApplication::translate("QDialogButtonBox", "&No"), QStringLiteral("&No"));
    }
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));

    writeFile("[Portugues]\nCancel=Cancelar\n");
    {
        orbex::TDataModule_Library dataModule;
        EXPECT_EQ(cancelText(), QStringLiteral("Cancelar"));   // the only section
    }

    QFile::remove(orbex::TDataModule_Library::translationFilePath());
    orbex::TDataModule_Library dataModule;
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
}

} // namespace
