// The spreadsheet writers, each file read back by a reader of its format.

#include "SheetReaders.h"
#include "ui/export/SheetCells.h"
#include "ui/export/SheetWriters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace orbex;
using namespace orbex::ui;
using test::ReadCell;
using test::ReadSheet;
using test::TableSheet;
using test::column;
using db::FieldType;

#include <QCryptographicHash>
#include <csignal>
#include <sys/resource.h>

namespace {

// One entry for each spreadsheet format under test. The TEST_P bodies call the writer and the two
// readers through these pointers, so a single body checks both formats. The name serves three
// times: as the file extension, as the suffix of the test's name, and to pick out the case that
// only applies to xlsx.
struct Format {
    const char *name;
    void (*write)(const QString &, const SheetSource &);
    QList<ReadSheet> (*read)(const QString &);
    QStringList (*texts)(const QString &);
};

// GoogleTest appends this to each test's name, so it must stay unique and hold only ASCII letters,
// digits or underscores.
std::string formatName(const ::testing::TestParamInfo<Format> &info) { return info.param.name; }

// Fixture shared by both formats. GoogleTest builds a new one for each test, so each starts with
// an empty folder of its own.
class SheetWriter : public ::testing::TestWithParam<Format> {
protected:
    QString path() const { return dir.filePath(QStringLiteral("planilha.") + QLatin1String(GetParam().name)); }
    // Goes through a real file at path(), which stays there afterwards: a test may read it again
    // with texts() or look at what else lies in the folder.
    QList<ReadSheet> writeAndRead(const SheetSource &source)
    {
        GetParam().write(path(), source);
        return GetParam().read(path());
    }

    // Deleted with its contents when the fixture goes. Several tests list this folder to find
    // leftovers, so anything a test puts here must be there before it takes its "before" list.
    QTemporaryDir dir;
};

// These helpers build the cell expected back from a reader. Comparison covers all four fields, so
// a wrong format or a stray bold fails just as a wrong value does.
ReadCell text(const QString &value) { return {QStringLiteral("text"), value, {}, false}; }
ReadCell header(const QString &value) { return {QStringLiteral("text"), value, {}, true}; }
ReadCell whole(const QString &value, const QString &format = {}) { return {QStringLiteral("int"), value, format, false}; }
ReadCell fraction(const QString &value, const QString &format = {}) { return {QStringLiteral("double"), value, format, false}; }
// Date cells are expected with this format although the test's date columns declare none.
ReadCell date(const QString &value) { return {QStringLiteral("date"), value, QStringLiteral("dd/mm/yyyy"), false}; }
ReadCell dateTime(const QString &value) { return {QStringLiteral("datetime"), value, QStringLiteral("dd/mm/yyyy hh:mm:ss"), false}; }
// The default cell, with an empty kind: what ReadSheet::at gives for a cell that is absent, and
// also for a position outside the sheet.
const ReadCell none;

// The kind of a cell follows its value more than the column's declared type: in the Integer column
// "12a" comes back as text, and in a Float column -12.0 comes back as the integer -12. Null, the
// empty string and NaN leave no cell, while a single space is kept as text. The date in 1899 lies
// before the spreadsheet calendar begins, so it is expected as the text 01/12/1899.
TEST_P(SheetWriter, WritesCaptionsThenEveryRowAsNativeCells)
{
    TableSheet source;
    source.columns = {{QStringLiteral("Código"), FieldType::Integer, {}, 60},
                      {QStringLiteral("Peso Líquido"), FieldType::Float, QStringLiteral(",0.000"), 90},
                      {QStringLiteral("Descrição"), FieldType::String, {}, 200},
                      {QStringLiteral("Produção"), FieldType::Date, {}, 80},
                      {QStringLiteral("Registro"), FieldType::DateTime, {}, 120},
                      {QStringLiteral("Expressão"), FieldType::Unknown, {}, 80},
                      {QStringLiteral("Quantidade"), FieldType::Float, {}, 80}};
    // A date and time at midnight has no fraction of a day, yet it must still come back as a
    // datetime and not as a plain date.
    const QDateTime midnight(QDate(2024, 3, 1), QTime(0, 0));
    // Each row beside the cells it must come back as.
    const QList<QPair<QVariantList, QList<ReadCell>>> rows{
        {{7, 1234.5, QStringLiteral("Ação \"especial\" d'água"), QDate(2024, 2, 29),
          QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30)), QVariant(qlonglong(42)), 0.1},
         {whole("7"), fraction("1234.5", "#,##0.000"), text("Ação \"especial\" d'água"), date("2024-02-29"),
          dateTime("2024-02-29 13:45:30"), whole("42"), fraction("0.1")}},
        {{-3, 0.125, QStringLiteral("Linha 1\nLinha 2 <&> € 𝄞"), QDate(1899, 12, 1), midnight, 2.5, -12.0},
         {whole("-3"), fraction("0.125", "#,##0.000"), text("Linha 1\nLinha 2 <&> € 𝄞"), text("01/12/1899"),
          dateTime("2024-03-01 00:00:00"), fraction("2.5"), whole("-12")}},
        {{QVariant(), QVariant(), QString(""), QVariant(), QVariant(), QStringLiteral("texto"), std::nan("")},
         {none, none, none, none, none, text("texto"), none}},
        {{QStringLiteral("12a"), QStringLiteral("abc"), QStringLiteral(" "), QDate(2099, 12, 31), QVariant(),
          QDate(2024, 1, 15), 100000.0},
         {text("12a"), text("abc"), text(" "), date("2099-12-31"), none, date("2024-01-15"), whole("100000")}},
    };
    QList<ReadCell> captions;
    for (const SheetColumn &column : source.columns)
        captions << header(column.caption);
    // The captions become row 0, so expected[r] lines up with row r of the sheet and data row n is
    // found at n + 1.
    QList<QList<ReadCell>> expected{captions};
    for (const auto &[values, cells] : rows) {
        source.rows << values;
        expected << cells;
    }

    const QList<ReadSheet> sheets = writeAndRead(source);

    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Planilha1"));
    // The caption row and four data rows. The counts are checked on their own because at() answers
    // an empty cell outside the sheet, which would match an expected empty one.
    EXPECT_EQ(sheets[0].rows, 5);
    EXPECT_EQ(sheets[0].columns, 7);
    for (int r = 0; r < expected.size(); ++r) {
        for (int c = 0; c < expected[r].size(); ++c)
            EXPECT_EQ(sheets[0].at(r, c), expected[r][c]) << "row " << r << " column " << c;
    }
}

// 536870911 is 2^29 - 1, the largest value a signed 30-bit integer holds, and 536870912 is the
// first that needs more. -2147483648.5 lies half a unit below the 32-bit minimum, so neither a
// narrower integer nor a dropped fraction goes unnoticed.
TEST_P(SheetWriter, NumbersBeyondThirtyBitsKeepTheirValue)
{
    TableSheet source;
    source.columns = {column(QStringLiteral("Id"), FieldType::Integer), column(QStringLiteral("Valor"), FieldType::Float, QStringLiteral("###,###,##0.00"))};
    source.rows = {{QVariant(qlonglong(536870911)), 1e15}, {QVariant(qlonglong(536870912)), -2147483648.5}};

    const QList<ReadSheet> sheets = writeAndRead(source);

    ASSERT_EQ(sheets.size(), 1);
    // Only the value is compared for these three cells, so a reader may report them as int or as
    // double.
    EXPECT_EQ(sheets[0].at(1, 0).value, QStringLiteral("536870911"));
    EXPECT_EQ(sheets[0].at(2, 0).value, QStringLiteral("536870912"));
    EXPECT_EQ(sheets[0].at(1, 1).value, QStringLiteral("1e+15"));
    // The declared "###,###,##0.00" is expected back in its short equal form.
    EXPECT_EQ(sheets[0].at(2, 1), fraction("-2147483648.5", "#,##0.00"));
}

// Texts of many lengths and alphabets come back whole: in the .xls file the
// shared strings run over many continuation records, split at many offsets.
TEST_P(SheetWriter, TextsComeBackWhole)
{
    TableSheet source;
    source.columns = {column(QStringLiteral("Texto"), FieldType::String)};
    // A character within Latin-1, one that needs 16 bits, and a three-unit piece whose last two
    // units are a surrogate pair.
    const QStringList pieces{QStringLiteral("á"), QStringLiteral("€"), QStringLiteral("a𝄞")};
    for (int i = 0; i < 1500; ++i)
        source.rows << QVariantList{QStringLiteral("texto %1 ç").arg(i)};
    // The lengths gather around 4096 and 4112 units. At two bytes each, 4112 units make 8224
    // bytes, the most data one BIFF8 record holds, so the text has to cross into a continuation
    // record.
    for (int length : {1, 2, 3, 1000, 3001, 4095, 4096, 4097, 4111, 4112}) {
        for (const QString &piece : pieces) {
            // One copy more than the division gives, so there is enough to cut: for 1000 units of
            // a three-unit piece, 334 copies make 1002 and left() trims them to 1000.
            QString text = piece.repeated(length / piece.size() + 1).left(length);
            // With the three-unit piece a length that leaves remainder 2 ends between the halves
            // of a pair. Length 2 gives "a" and a lone high surrogate; dropping the half leaves
            // "a", the same text as length 1.
            if (text.back().isHighSurrogate())
                text.chop(1);
            source.rows << QVariantList{text};
        }
    }
    for (int length : {8000, 8100, 8211, 8212, 8213})
        source.rows << QVariantList{QString(length, QLatin1Char('z'))};
    // The caption is the first string of the file, so it leads the expected order.
    QStringList expected{QStringLiteral("Texto")};
    for (const QVariantList &row : std::as_const(source.rows))
        expected << row[0].toString();

    const QList<ReadSheet> sheets = writeAndRead(source);

    ASSERT_EQ(sheets.size(), 1);
    // Stops here on a wrong count, since the loop below would then only report rows that have
    // shifted.
    ASSERT_EQ(sheets[0].rows, expected.size());
    for (int r = 0; r < expected.size(); ++r)
        ASSERT_EQ(sheets[0].at(r, 0).value, expected[r]) << "row " << r;
    // The trimmed texts of lengths 2, 4097 and 4112 repeat those of 1, 4096 and 4111. The first
    // occurrence is kept, which is the order texts() promises.
    expected.removeDuplicates();
    EXPECT_EQ(GetParam().texts(path()), expected);
}

TEST_P(SheetWriter, CutsTextsLongerThanACellHolds)
{
    TableSheet source;
    source.columns = {column(QString(40000, QLatin1Char('c')), FieldType::String)};
    // The pair takes units 32767 and 32768, so a plain cut at 32767 would keep only its first
    // half. The expected text therefore ends one unit earlier, at 32766.
    const QString pairAtTheLimit = QString(32766, QLatin1Char('b')) + QStringLiteral("𝄞 fim");
    source.rows = {{QString(40000, QLatin1Char('a'))}, {pairAtTheLimit}};

    // Read back with texts() and not read(), because freexl reads no string spread over more than
    // two records and 32767 characters need more.
    GetParam().write(path(), source);

    // A character is never cut in half.
    EXPECT_EQ(GetParam().texts(path()), (QStringList{QString(32767, QLatin1Char('c')), QString(32767, QLatin1Char('a')),
                                                     QString(32766, QLatin1Char('b'))}));
}

// A source that fails part of the way, as a grid whose data went away.
class FailingSheet : public TableSheet {
public:
    // Rows 0 and 1 answer normally, so the failure arrives with the export already under way. The
    // text thrown must reach the caller unchanged.
    QVariant value(int row, int column) const override
    {
        if (row == 2)
            throw std::runtime_error("fonte indisponível");
        return TableSheet::value(row, column);
    }
};

// Hidden and System are asked for so that a dot-named scratch file or a broken link shows up too;
// the entries of /proc/self/fd may likewise point at pipes and sockets.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The files this process holds open (a scratch file removed from its folder
// but still open keeps its disk space).
qsizetype openFiles()
{
    // Listing the folder takes a descriptor itself, so the number only has meaning when compared
    // with another count taken the same way.
    return folderEntries(QStringLiteral("/proc/self/fd")).size();
}

TEST_P(SheetWriter, AFailureLeavesTheOldFileAndNoTemporaryFile)
{
    FailingSheet failing;
    failing.columns = {column(QStringLiteral("A"), FieldType::Integer)};
    failing.rows = {{1}, {2}, {3}, {4}};
    // Holds the same data but never throws, so in the cases that use it only the destination can
    // be the cause of the failure.
    TableSheet good;
    good.columns = failing.columns;
    good.rows = failing.rows;
    const QString extension = QLatin1String(GetParam().name);
    struct Case {
        const char *what;
        QString path;
        const SheetSource *source;
        QString message;
    };
    // Made before the folder is listed, so it counts as present from the start. It carries the
    // format's extension like a file the user might choose.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta.") + extension));
    // The messages are prefixes. For the two bad destinations they stop at the colon, because the
    // reason that follows comes from the system.
    const QList<Case> cases{
        {"the source fails", path(), &failing, QStringLiteral("fonte indisponível")},
        {"the destination is a folder", dir.filePath(QStringLiteral("pasta.") + extension), &good,
         QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(dir.filePath(QStringLiteral("pasta.") + extension))},
        {"the folder is missing", dir.filePath(QStringLiteral("falta/planilha.") + extension), &good,
         QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(dir.filePath(QStringLiteral("falta/planilha.") + extension))},
    };
    QFile old(path());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("conteúdo antigo");
    old.close();
    const QStringList before = folderEntries(dir.path());
    const qsizetype filesOpen = openFiles();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            GetParam().write(c.path, *c.source);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error &error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).startsWith(c.message)) << error.what();
        }
        // Checked after each case, so the trace names the one that left something behind. A
        // "falta" folder created on the way would show here as well.
        EXPECT_EQ(folderEntries(dir.path()), before);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("conteúdo antigo"));
        old.close();
        EXPECT_EQ(openFiles(), filesOpen);
    }
}

// A disk that fills up while the rows are written - a file size limit of the
// process stands for it: the message names the file the user chose and says
// why in Portuguese; the old file stays and no temporary file is left. Rows
// that compress well fill the rows' scratch file long before the finished
// file: a sheet cut there must fail too, not come out short.
TEST_P(SheetWriter, AFullDiskIsToldAsSuchNamingTheUsersFile)
{
    struct Case {
        const char *name;
        int rows;
        bool compressible;
        rlim_t limit;
    };
    // 4000 digests of 64 characters are 256000 characters, far beyond 2048 bytes in either format.
    // In the second case the text takes 53 bytes in UTF-8, and 20000 of them make 1060000, already
    // more than the limit of 1048576.
    for (const Case &c : {Case{"the file itself", 4000, false, 2 * 1024},
                          Case{"the rows on their way", 20000, true, 1024 * 1024}}) {
        SCOPED_TRACE(c.name);
        // The xls file holds a repeated text once: only the compressed xlsx
        // outgrows its scratch file.
        if (c.compressible && QLatin1String(GetParam().name) != QLatin1String("xlsx"))
            continue;
        TableSheet big;
        big.columns = {column(QStringLiteral("Texto"), FieldType::String),
                       column(QStringLiteral("N"), FieldType::Integer)};
        // Digests differ in every row and hardly compress, which keeps the finished file large;
        // the fixed sentence does the opposite.
        for (int row = 0; row < c.rows; ++row)
            big.rows.append({c.compressible ? QStringLiteral("Caixa de cortes congelados, lote de produção normal")
                                            : QString::fromLatin1(QCryptographicHash::hash(QByteArray::number(row),
                                                                                           QCryptographicHash::Sha256)
                                                                      .toHex()),
                             row});
        QFile old(path());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("conteúdo antigo");
        old.close();
        const QStringList before = folderEntries(dir.path());

        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);   // a write past the limit fails with EFBIG instead
        // Only the soft limit is lowered. The hard one stays as it was, so the process may raise
        // the soft limit again afterwards.
        rlimit small = saved;
        small.rlim_cur = c.limit;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        // Stays empty when nothing is thrown, and the comparison below then fails.
        QString message;
        try {
            GetParam().write(path(), big);
        } catch (const std::runtime_error &error) {
            message = QString::fromUtf8(error.what());
        }
        // Put back before any check, since the limit holds for the whole process and would strike
        // later writes too. The limit goes first and the signal handler second, so no write meets
        // the small limit with the old handler in force.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_EQ(message,
                  QStringLiteral("Não foi possível gravar o arquivo \"%1\": não há espaço no disco (ou a cota do "
                                 "usuário se esgotou); libere espaço e exporte novamente")
                      .arg(path()));
        EXPECT_EQ(folderEntries(dir.path()), before);
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("conteúdo antigo"));
        old.close();
    }
}

TEST_P(SheetWriter, ReplacesAnOldFileKeepingItsPermissions)
{
    QFile old(path());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("conteúdo antigo");
    old.close();
    // Read and write for the owner and read for the group: neither the usual 0644 of a new file
    // nor the 0600 of a temporary one, so the mode has to be carried over.
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(old.setPermissions(permissions));
    TableSheet source;
    source.columns = {column(QStringLiteral("A"), FieldType::Integer)};
    source.rows = {{1}};

    const QList<ReadSheet> sheets = writeAndRead(source);

    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].at(1, 0), whole("1"));
    // Qt also reports what the current user may do, as separate flags that setPermissions was not
    // given, so they are masked out.
    EXPECT_EQ(QFile::permissions(path()) & ~(QFile::ReadUser | QFile::WriteUser), permissions);
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QFileInfo(path()).fileName()});
}

TEST_P(SheetWriter, ALinkKeepsNamingTheReplacedFile)
{
    const QString link = dir.filePath(QStringLiteral("atalho.") + QLatin1String(GetParam().name));
    QFile old(path());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    ASSERT_TRUE(QFile::link(path(), link));
    TableSheet source;
    source.columns = {column(QStringLiteral("A"), FieldType::Integer)};
    source.rows = {{1}};

    GetParam().write(link, source);

    // Had the new file been moved over the link itself, the link would be gone and this target
    // empty. Reading path() next shows that the content reached the real file.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), path());
    const QList<ReadSheet> sheets = GetParam().read(path());
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].at(1, 0), whole("1"));
}

INSTANTIATE_TEST_SUITE_P(Formats, SheetWriter,
                         ::testing::Values(Format{"xls", writeXls, test::readXls, test::xlsTexts},
                                           Format{"xlsx", writeXlsx, test::readXlsx, test::xlsxTexts}),
                         formatName);

// Rows beyond one sheet go on to further sheets, each with the header.
TEST(XlsWriter, RowsBeyondOneSheetGoOnToTheNext)
{
    TableSheet source;
    source.columns = {column(QStringLiteral("Linha"), FieldType::Integer)};
    // One row more than fits: a sheet of 65536 rows has room for the header and 65535 data rows,
    // so the value 65535 goes alone to row 1 of the second sheet.
    for (int i = 0; i < 65536; ++i)
        source.rows << QVariantList{i};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planilha.xls"));

    writeXls(path, source);
    const QList<ReadSheet> sheets = test::readXls(path);

    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].name, QStringLiteral("Planilha1"));
    EXPECT_EQ(sheets[0].rows, 65536);
    EXPECT_EQ(sheets[0].at(1, 0), whole("0"));
    EXPECT_EQ(sheets[0].at(65535, 0), whole("65534"));
    EXPECT_EQ(sheets[1].name, QStringLiteral("Planilha2"));
    EXPECT_EQ(sheets[1].rows, 2);
    EXPECT_EQ(sheets[1].at(0, 0), header(QStringLiteral("Linha")));
    EXPECT_EQ(sheets[1].at(1, 0), whole("65535"));
}

TEST(SheetParts, EachSheetHoldsTheHeaderAndTheRowsThatFit)
{
    using Parts = std::vector<std::pair<int, int>>;
    // Each part is the first source row and the number of rows, header not counted, while maxRows
    // does count it. No rows still give one part, so the header gets its sheet. 2097151 rows are
    // twice 1048575 and one more, hence a third part starting at 2097150.
    const struct {
        int rows;
        int maxRows;
        Parts parts;
    } cases[] = {
        {0, kXlsMaxRows, {{0, 0}}},
        {65535, kXlsMaxRows, {{0, 65535}}},
        {65536, kXlsMaxRows, {{0, 65535}, {65535, 1}}},
        {1048575, kXlsxMaxRows, {{0, 1048575}}},
        {2097151, kXlsxMaxRows, {{0, 1048575}, {1048575, 1048575}, {2097150, 1}}},
    };
    for (const auto &c : cases) {
        Parts parts;
        for (const sheet::SheetPart &part : sheet::splitRows(c.rows, c.maxRows))
            parts.emplace_back(part.firstRow, part.rowCount);
        EXPECT_EQ(parts, c.parts) << c.rows << " rows";
    }
}

TEST(XlsWriter, RefusesMoreColumnsThanTheFormatHolds)
{
    TableSheet source;
    // Columns 0 to 256 are 257, one above the 256 of the xls format. There are no rows, so only
    // the columns can be the reason to refuse.
    for (int c = 0; c < 257; ++c)
        source.columns << column(QStringLiteral("C%1").arg(c), FieldType::Integer);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("planilha.xls"));

    EXPECT_THROW(writeXls(path, source), std::runtime_error);
    // A refusal must leave neither the file nor a scratch file behind.
    EXPECT_TRUE(folderEntries(dir.path()).isEmpty());
}

} // namespace
