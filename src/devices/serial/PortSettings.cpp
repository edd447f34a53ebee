/*
 * Turns one INI section into serial port settings and maps port names to device paths. Reading
 * starts from a default PortSettings, and a key replaces its field only when its text is
 * recognised, so bad or absent text falls back field by field. The port name is stored as written;
 * serialDevice translates it in a separate step, when the port is opened.
 */
#include "devices/serial/PortSettings.h"

#include "data/IniFile.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace orbex::devices {

namespace {

template <typename T> struct Choice { const char *text; T value; };

// The value a text names, matched without regard to case; nullopt for
// any other text.
template <typename T, size_t N>
std::optional<T> choose(const std::optional<QString> &text, const Choice<T> (&choices)[N])
{
    if (!text)
        return std::nullopt;
    for (const Choice<T> &c : choices) {
        if (text->compare(QLatin1String(c.text), Qt::CaseInsensitive) == 0)
            return c.value;
    }
    return std::nullopt;
}

// Gives the number only when it is above zero: absent text, "abc", "0", "-5" and a number too
// large for 32 bits all give nullopt.
std::optional<qint32> positive(const std::optional<QString> &text)
{
    bool ok = false;
    const qint32 value = text ? text->toInt(&ok) : 0;
    return ok && value > 0 ? std::optional<qint32>(value) : std::nullopt;
}

const Choice<QSerialPort::StopBits> kStopBits[] = {
    {"1", QSerialPort::OneStop}, {"1.5", QSerialPort::OneAndHalfStop}, {"2", QSerialPort::TwoStop}};
const Choice<QSerialPort::DataBits> kDataBits[] = {
    {"5", QSerialPort::Data5}, {"6", QSerialPort::Data6}, {"7", QSerialPort::Data7}, {"8", QSerialPort::Data8}};
const Choice<QSerialPort::Parity> kParity[] = {{"None", QSerialPort::NoParity},
                                               {"Odd", QSerialPort::OddParity},
                                               {"Even", QSerialPort::EvenParity},
                                               {"Mark", QSerialPort::MarkParity},
                                               {"Space", QSerialPort::SpaceParity}};
const Choice<QSerialPort::FlowControl> kFlowControl[] = {{"Hardware", QSerialPort::HardwareControl},
                                                         {"Software", QSerialPort::SoftwareControl},
                                                         {"None", QSerialPort::NoFlowControl}};
// Rates are compared as text, so only these spellings count: "19200" is taken, while "019200" or
// "12345" leaves the default.
const char *const kBaudRates[] = {"110",   "300",   "600",    "1200",   "2400",  "4800",
                                  "9600",  "14400", "19200",  "38400",  "56000", "57600",
                                  "115200", "128000", "256000"};

} // namespace

PortSettings readPortSettings(const QString &path, const QString &section)
{
    PortSettings settings;
    const QList<IniSection> file = readIniFile(path);
    const auto value = [&](const char *key) { return iniValue(file, section, QLatin1String(key)); };

    if (const auto port = value("Port"); port && !port->isEmpty())
        settings.port = *port;
    if (const auto baud = value("BaudRate")) {
        if (baud->compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0) {
            // Set first so that a missing or unusable CustomBaudRate still ends in a definite
            // rate: "250000" gives 250000, "0" gives 9600.
            settings.baudRate = 9600;
            if (const auto custom = value("CustomBaudRate"); custom && positive(custom))
                settings.baudRate = *positive(custom);
        } else if (std::find(std::begin(kBaudRates), std::end(kBaudRates), baud->toLatin1()) != std::end(kBaudRates)) {
            // The dereference relies on each entry of kBaudRates being a positive whole number; a
            // new entry must keep to that.
            settings.baudRate = *positive(baud);
        }
    }
    settings.stopBits = choose(value("StopBits"), kStopBits).value_or(settings.stopBits);
    settings.dataBits = choose(value("DataBits"), kDataBits).value_or(settings.dataBits);
    settings.parity = choose(value("Parity"), kParity).value_or(settings.parity);
    settings.flowControl = choose(value("FlowControl"), kFlowControl).value_or(settings.flowControl);
    return settings;
}

PortSettings readPortIni()
{
    return readPortSettings(QDir::current().filePath(QLatin1String(kPortIni)));
}

QString serialDevice(const QString &port)
{
    // Matches COM1 to COM999 in either case, with or without the device prefix; "COM0" and
    // "COM1000" do not match and come back unchanged.
    static const QRegularExpression windowsName(QStringLiteral("^(?:\\\\\\\\\\.\\\\)?COM([1-9][0-9]{0,2})$"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = windowsName.match(port.trimmed());
    // COM names count from 1 and ttyS devices from 0, so "COM3" becomes /dev/ttyS2.
    if (match.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
    return port;
}

} // namespace orbex::devices
