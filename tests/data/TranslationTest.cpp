// The translation of Qt's standard texts from the file beside the executable.
#include "data/DataModuleLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeySequence>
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
        dataModule.siLangDispatcher_Main().setActiveLanguage(3);   // Qt's own translations out of the way
        EXPECT_EQ(cancelText(), QStringLiteral("Cancelar"));   // the second section
        EXPECT_EQ(QCoreApplication::translate("QDialogButtonBox", "&Yes"), QStringLiteral("&Sim"));
        EXPECT_EQ(QCoreApplication::translate("QDialogButtonBox", "&No"), QStringLiteral("&No"));
    }
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));

    writeFile("[Portugues]\nCancel=Cancelar\n");
    {
        orbex::TDataModule_Library dataModule;
        dataModule.siLangDispatcher_Main().setActiveLanguage(3);
        EXPECT_EQ(cancelText(), QStringLiteral("Cancelar"));   // the only section
    }

    QFile::remove(orbex::TDataModule_Library::translationFilePath());
    orbex::TDataModule_Library dataModule;
    dataModule.siLangDispatcher_Main().setActiveLanguage(3);
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
}

// With the module in Portuguese, Qt's own dialogs are Portuguese too (the
// export's save dialog, the message buttons), and a key reads as the plant's
// keyboards label it.
TEST(DataModuleCreate, QtsOwnTextsFollowTheModulesLanguage)
{
    const auto keyName = [] { return QKeySequence(Qt::Key_Return).toString(QKeySequence::NativeText); };
    orbex::TDataModule_Library dataModule;   // Portuguese until the session says otherwise
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Procurar em:"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Save"), QStringLiteral("Salvar"));
    EXPECT_EQ(keyName(), QStringLiteral("Enter"));
    dataModule.siLangDispatcher_Main().setActiveLanguage(3);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    EXPECT_EQ(keyName(), QStringLiteral("Return"));
    dataModule.siLangDispatcher_Main().setActiveLanguage(1);
    EXPECT_EQ(keyName(), QStringLiteral("Enter"));
}

} // namespace
