#pragma once

// A barcode reader on a serial port: opens the port with its settings and
// delivers every line the reader sends (carriage return and line feed
// ended) as one packet, on the thread that owns it - the user-interface
// thread. While a packet is being handled the reader can be paused (NUL
// characters are discarded) and resumed (what arrived meanwhile is dropped).

#include "devices/serial/PacketSplitter.h"
#include "devices/serial/PortSettings.h"

#include <QObject>
#include <QSerialPort>

namespace orbex::devices {

class SerialReader : public QObject {
    Q_OBJECT
public:
    explicit SerialReader(QObject *parent = nullptr);
    ~SerialReader() override;

    // Closes the port when open, then opens the port the settings name
    // (serialDevice) with them. False when it cannot be opened: errorString
    // says why, and the port stays closed. A port whose device goes away
    // closes (errorString says why).
    bool open(const PortSettings &settings);
    void close();
    bool isOpen() const { return m_port.isOpen(); }
    // The port as the settings name it ("COM1").
    QString portName() const { return m_portName; }
    QString errorString() const { return m_error; }

    // Starts discarding NUL characters.
    void pause();
    // Clears the port's input and output buffers and the part of a packet
    // received so far, then stops discarding NUL characters. A packet already
    // read but not yet delivered is dropped too.
    void resume();
    bool paused() const { return m_splitter.discardNull(); }
    // Bytes of a packet not yet complete.
    qsizetype pendingBytes() const { return m_splitter.pending(); }

signals:
    // One line without its CR LF, read as Latin-1.
    void packet(const QString &text);

private:
    void readAvailable();

    QSerialPort m_port;
    PacketSplitter m_splitter;
    QString m_portName;
    QString m_error;
    quint64 m_generation = 0;   // changes when the buffers are dropped or the port closes
};

} // namespace orbex::devices
