#pragma once

// The serial barcode reader's port settings: the file "PORT.INI" in the
// working directory, section "ComPort2", as the reader's setup program
// writes it (keys Port, BaudRate, CustomBaudRate, StopBits, DataBits,
// Parity, FlowControl). What the file does not say keeps the design value.

#include <QSerialPort>
#include <QString>

namespace orbex::devices {

inline constexpr char kPortIni[] = "PORT.INI";
inline constexpr char kPortIniSection[] = "ComPort2";

// The design values: COM1, 9600 baud, 8 data bits, no parity, one stop bit,
// hardware flow control (CTS out, RTS handshake), no XON/XOFF.
struct PortSettings {
    QString port = QStringLiteral("COM1");
    qint32 baudRate = 9600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::FlowControl flowControl = QSerialPort::HardwareControl;

    bool operator==(const PortSettings &) const = default;
};

// The settings of `section` in the INI file at `path`. A missing file, key
// or an unknown value keeps the design value; "Custom" baud takes
// CustomBaudRate (9600 when absent); "Custom" flow control keeps the design
// value (its details are not stored in the file).
PortSettings readPortSettings(const QString &path, const QString &section = QLatin1String(kPortIniSection));

// The reader's own file: PORT.INI in the working directory, section ComPort2.
PortSettings readPortIni();

// The device of a port name: a Windows name "COMn" (also "\\.\COMn") is the
// n-th serial device, /dev/ttyS(n-1); any other name (a device path such as
// /dev/ttyUSB0) stands as it is.
QString serialDevice(const QString &port);

} // namespace orbex::devices
