// The serial barcode reader: its settings file, its port names, and the
// packets it delivers, end to end on a pseudo-terminal pair made by socat
// (one end is the reader's port, the test writes into the other).
#include "devices/serial/PacketSplitter.h"
#include "devices/serial/PortSettings.h"
#include "devices/serial/SerialReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

namespace {

using namespace orbex::devices;

// ------------------------------------------------------------ PORT.INI

QString iniWith(const QTemporaryDir &dir, const QByteArray &text)
{
    // The name joins the path here, but nothing exists on disk until the open below. `file` closes
    // itself when the function returns, so the text is written out before a caller reads the
    // returned path.
    const QString path = dir.filePath(QLatin1String(kPortIni));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

TEST(PortSettingsFile, MissingFileKeepsTheDesignValues)
{
    const PortSettings s = readPortSettings(QStringLiteral("/nonexistent/PORT.INI"));
    EXPECT_EQ(s.port, QStringLiteral("COM1"));
    EXPECT_EQ(s.baudRate, 9600);
    EXPECT_EQ(s.dataBits, QSerialPort::Data8);
    EXPECT_EQ(s.parity, QSerialPort::NoParity);
    EXPECT_EQ(s.stopBits, QSerialPort::OneStop);
    EXPECT_EQ(s.flowControl, QSerialPort::HardwareControl);
    // The literals above pin the design values themselves. This comparison alone would still pass
    // after a default in PortSettings was changed, because both sides would change together.
    EXPECT_TRUE(s == PortSettings{});
}

TEST(PortSettingsFile, ReadsEachKey)
{
    // Each case brings its own check, so it can assert just the fields its text is about.
    struct Case { const char *name; QByteArray ini; std::function<void(const PortSettings &)> check; };
    // The first text ends its lines with CR LF and the others with LF alone, so both endings have
    // to be read.
    const Case cases[] = {
        {"every key",
         "[ComPort2]\r\nPort=COM3\r\nBaudRate=19200\r\nStopBits=2\r\nDataBits=7\r\nParity=Even\r\nFlowControl=None\r\n",
         [](const PortSettings &s) {
             EXPECT_EQ(s.port, QStringLiteral("COM3"));
             EXPECT_EQ(s.baudRate, 19200);
             EXPECT_EQ(s.stopBits, QSerialPort::TwoStop);
             EXPECT_EQ(s.dataBits, QSerialPort::Data7);
             EXPECT_EQ(s.parity, QSerialPort::EvenParity);
             EXPECT_EQ(s.flowControl, QSerialPort::NoFlowControl);
         }},
        {"names without regard to case",
         "[comport2]\nport=/dev/ttyUSB0\nbaudrate=4800\nparity=mark\nflowcontrol=software\nstopbits=1.5\n",
         [](const PortSettings &s) {
             EXPECT_EQ(s.port, QStringLiteral("/dev/ttyUSB0"));
             EXPECT_EQ(s.baudRate, 4800);
             EXPECT_EQ(s.parity, QSerialPort::MarkParity);
             EXPECT_EQ(s.flowControl, QSerialPort::SoftwareControl);
             EXPECT_EQ(s.stopBits, QSerialPort::OneAndHalfStop);
         }},
        {"custom baud rate", "[ComPort2]\nBaudRate=Custom\nCustomBaudRate=250000\n",
         [](const PortSettings &s) { EXPECT_EQ(s.baudRate, 250000); }},
        {"custom baud rate without its number", "[ComPort2]\nBaudRate=Custom\n",
         [](const PortSettings &s) { EXPECT_EQ(s.baudRate, 9600); }},
        {"unknown values keep the design values",
         "[ComPort2]\nBaudRate=12345\nDataBits=9\nParity=Maybe\nStopBits=3\nFlowControl=Custom\nPort=\n",
         [](const PortSettings &s) { EXPECT_TRUE(s == PortSettings{}); }},
        {"another section is not the reader's", "[ComPort1]\nPort=COM7\n[ComPort2]\nDataBits=6\n",
         [](const PortSettings &s) {
             // COM7 stands under [ComPort1] and must not leak in, while DataBits from the section
             // after it must still be found.
             EXPECT_EQ(s.port, QStringLiteral("COM1"));
             EXPECT_EQ(s.dataBits, QSerialPort::Data6);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, removed at the end of the pass, keeps one case from
        // reading another's file.
        QTemporaryDir dir;
        c.check(readPortSettings(iniWith(dir, c.ini)));
    }
}

TEST(PortSettingsFile, TheReadersFileIsInTheWorkingDirectory)
{
    QTemporaryDir dir;
    iniWith(dir, "[ComPort2]\nPort=/dev/ttyACM0\n");
    // The working directory belongs to the whole process. It is put back before the check and
    // before `dir` is removed, so later tests don't start in a deleted directory.
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const PortSettings s = readPortIni();
    QDir::setCurrent(before);
    EXPECT_EQ(s.port, QStringLiteral("/dev/ttyACM0"));
}

TEST(PortSettingsFile, WindowsPortNamesAreSerialDevices)
{
    const std::pair<const char *, const char *> cases[] = {
        {"COM1", "/dev/ttyS0"},   {"com4", "/dev/ttyS3"},          {"\\\\.\\COM12", "/dev/ttyS11"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"COM0", "COM0"},         {"COM1x", "COM1x"},
    };
    for (const auto &[port, device] : cases)
        EXPECT_EQ(serialDevice(QLatin1String(port)), QLatin1String(device)) << port;
}

// ------------------------------------------------------------ packets

TEST(PacketSplitter, CutsAtCarriageReturnLineFeed)
{
    // `pending` is the number of bytes fed but not yet cut into a packet: after "AB\r\nCD\r\nE" it
    // is 1, for the E.
    struct Case { const char *name; QList<QByteArray> writes; bool discardNull; QList<QByteArray> packets; qsizetype pending; };
    // Texts with NULs give their length, since a plain literal would end at the first NUL. They
    // are also written in two pieces, because "\02" in one piece would be read as a single octal
    // escape instead of a NUL and the digit 2.
    const Case cases[] = {
        {"across writes", {"12345", "678\r", "\n"}, false, {"12345678"}, 0},
        {"two in one write, a third begun", {"AB\r\nCD\r\nE"}, false, {"AB", "CD"}, 1},
        {"a lone CR or LF is data", {"A\rB\nC\r\n"}, false, {"A\rB\nC"}, 0},
        {"an empty line is an empty packet", {"\r\n"}, false, {""}, 0},
        {"NULs kept", {QByteArray("1\0" "2\r\n", 5)}, false, {QByteArray("1\0" "2", 3)}, 0},
        {"NULs discarded", {QByteArray("1\0" "2\0\r\n", 6)}, true, {"12"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The splitter carries unfinished bytes from one feed to the next, so every case needs a
        // new one.
        PacketSplitter splitter;
        splitter.setDiscardNull(c.discardNull);
        QList<QByteArray> packets;
        for (const QByteArray &w : c.writes)
            packets += splitter.feed(w);
        EXPECT_EQ(packets, c.packets);
        EXPECT_EQ(splitter.pending(), c.pending);
    }
}

// ------------------------------------------------------------ on a pty pair

class SerialReaderPty : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        ASSERT_FALSE(socat.isEmpty()) << "socat is one of the dev script's packages";
        m_port = m_dir.filePath(QStringLiteral("leitor"));
        m_scanner = m_dir.filePath(QStringLiteral("scanner"));
        // socat makes two linked pseudo-terminals and a symbolic link to each. Raw mode without
        // echo matters: the terminal layer could otherwise translate the CR and LF that end a
        // packet, or send bytes back.
        m_socat.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + m_port,
                              QStringLiteral("pty,raw,echo=0,link=") + m_scanner});
        ASSERT_TRUE(m_socat.waitForStarted());
        // A started process has not necessarily made its links yet, and opening the writer too
        // early would fail.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_port) && QFileInfo::exists(m_scanner), 20000);
        m_writer.setFileName(m_scanner);
        // Unbuffered, so that each send reaches the terminal at once and as a write of its own.
        ASSERT_TRUE(m_writer.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        connect();
    }
    void TearDown() override
    {
        // The reader closes first, so that killing socat does not look to it like a lost device.
        // The test that kills socat itself also passes through here, so these calls must bear
        // being repeated.
        m_reader.close();
        m_writer.close();
        m_socat.kill();
        m_socat.waitForFinished();
    }

    void connect()
    {
        QObject::connect(&m_reader, &SerialReader::packet, [this](const QString &text) { m_packets << text; });
    }
    bool open(QSerialPort::FlowControl flow = QSerialPort::HardwareControl)
    {
        PortSettings settings;
        settings.port = m_port;
        settings.flowControl = flow;
        return m_reader.open(settings);
    }
    // A failed assertion here leaves only this helper; the test goes on and then fails on its
    // packets.
    void send(const QByteArray &bytes) { ASSERT_EQ(m_writer.write(bytes), bytes.size()); }

    // Declared first and therefore destroyed last, after the process and the files that use paths
    // inside it.
    QTemporaryDir m_dir;
    QString m_port, m_scanner;
    QProcess m_socat;
    QFile m_writer;
    SerialReader m_reader;
    QStringList m_packets;
};

TEST_F(SerialReaderPty, DeliversLinesAsTheyEnd)
{
    ASSERT_TRUE(open()) << m_reader.errorString().toStdString();
    EXPECT_TRUE(m_reader.isOpen());
    EXPECT_EQ(m_reader.portName(), m_port);
    // One line spread over three writes, with its CR and LF in different ones. It ends only at the
    // LF that opens the third write, which also brings AB and CD, hence three packets.
    const QByteArray first = "0000000000000000000123456789", rest = "01230000000000000";
    send(first);
    send(rest + '\r');
    send("\nAB\r\nCD\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(m_packets.size(), 3, 20000);
    EXPECT_EQ(m_packets, (QStringList{QString::fromLatin1(first + rest), QStringLiteral("AB"), QStringLiteral("CD")}));
}

TEST_F(SerialReaderPty, PausedDiscardsNulsAndResumeDropsWhatArrivedMeanwhile)
{
    ASSERT_TRUE(open(QSerialPort::NoFlowControl)) << m_reader.errorString().toStdString();
    m_reader.pause();
    EXPECT_TRUE(m_reader.paused());
    // Eight bytes with two NULs. While paused the reader still delivers packets but drops the
    // NULs, which leaves "1234".
    send(QByteArray("12\0" "34\0\r\n", 8));
    QTRY_COMPARE_WITH_TIMEOUT(m_packets, QStringList{QStringLiteral("1234")}, 20000);

    // Half a reading arrives while the last one is handled; resuming drops it.
    send("HALF");
    // Wait until all four bytes are in the reader. If resume ran earlier, HALF would arrive after
    // it and become the start of the next packet.
    QTRY_COMPARE_WITH_TIMEOUT(m_reader.pendingBytes(), qsizetype(4), 20000);
    m_reader.resume();
    EXPECT_FALSE(m_reader.paused());
    EXPECT_EQ(m_reader.pendingBytes(), 0);
    // Once resumed, NULs are data again, so this packet has four characters, with the NUL in third
    // place.
    send(QByteArray("XY\0Z\r\n", 6));
    QTRY_COMPARE_WITH_TIMEOUT(m_packets.size(), 2, 20000);
    EXPECT_EQ(m_packets.last(), QString::fromLatin1(QByteArray("XY\0Z", 4)));
}

TEST_F(SerialReaderPty, ClosesWhenTheDeviceGoesAway)
{
    ASSERT_TRUE(open()) << m_reader.errorString().toStdString();
    m_writer.close();
    m_socat.kill();
    m_socat.waitForFinished();
    // Nothing here calls close on the reader: it has to notice the loss itself while this wait
    // runs the event loop. The error text must outlast the closing.
    QTRY_VERIFY_WITH_TIMEOUT(!m_reader.isOpen(), 20000);
    EXPECT_FALSE(m_reader.errorString().isEmpty());
}

TEST_F(SerialReaderPty, AnUnopenablePortIsReported)
{
    PortSettings settings;
    // A path in the temporary directory that nothing creates.
    settings.port = m_dir.filePath(QStringLiteral("nenhum"));
    EXPECT_FALSE(m_reader.open(settings));
    EXPECT_FALSE(m_reader.isOpen());
    EXPECT_FALSE(m_reader.errorString().isEmpty());
    // The name of the port that was asked for is kept even though opening it failed.
    EXPECT_EQ(m_reader.portName(), settings.port);
    // A port that opened before is closed by a failed open.
    ASSERT_TRUE(open());
    EXPECT_FALSE(m_reader.open(settings));
    EXPECT_FALSE(m_reader.isOpen());
}

} // namespace
