#include "devices/serial/SerialReader.h"

#include <QPointer>

namespace orbex::devices {

SerialReader::SerialReader(QObject *parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialReader::readAvailable);
    // The device went away (a USB reader unplugged, the line hung up) or
    // cannot be read: the port is closed instead of being polled in vain.
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        if ((error == QSerialPort::ResourceError || error == QSerialPort::ReadError) && m_port.isOpen()) {
            m_error = m_port.errorString();
            close();
        }
    });
}

SerialReader::~SerialReader()
{
    close();
}

bool SerialReader::open(const PortSettings &settings)
{
    close();
    m_portName = settings.port;
    m_error.clear();
    m_port.setPortName(serialDevice(settings.port));
    m_port.setBaudRate(settings.baudRate);
    m_port.setDataBits(settings.dataBits);
    m_port.setParity(settings.parity);
    m_port.setStopBits(settings.stopBits);
    m_port.setFlowControl(settings.flowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_error = m_port.errorString();
        m_port.clearError();
        return false;
    }
    // DTR stays off, as the reader is set up; a port without modem lines
    // (a virtual one) cannot tell, and need not.
    m_port.setDataTerminalReady(false);
    m_port.clearError();
    return true;
}

void SerialReader::close()
{
    ++m_generation;
    m_splitter.clear();
    m_splitter.setDiscardNull(false);
    if (m_port.isOpen())
        m_port.close();
}

void SerialReader::pause()
{
    m_splitter.setDiscardNull(true);
}

void SerialReader::resume()
{
    ++m_generation;
    if (m_port.isOpen()) {
        m_port.clear(QSerialPort::AllDirections);
        m_port.readAll();   // what Qt had read already
        m_port.clearError();
    }
    m_splitter.clear();
    m_splitter.setDiscardNull(false);
}

void SerialReader::readAvailable()
{
    const QList<QByteArray> packets = m_splitter.feed(m_port.readAll());
    // A handler may resume (dropping what arrived meanwhile), close the port
    // or delete the reader while a packet is delivered: what was read with it
    // is then dropped too.
    const quint64 generation = m_generation;
    const QPointer<SerialReader> alive(this);
    for (const QByteArray &p : packets) {
        emit packet(QString::fromLatin1(p));
        if (!alive || m_generation != generation)
            return;
    }
}

} // namespace orbex::devices
