#pragma once

// The reader's input cut into packets: each line ends with carriage return
// and line feed, which the packet does not include. Bytes are kept until
// their line ends.

#include <QByteArray>
#include <QList>

namespace orbex::devices {

class PacketSplitter {
public:
    // The packets the new bytes complete, in order.
    QList<QByteArray> feed(const QByteArray &bytes);
    // While set, NUL characters are dropped as they arrive.
    void setDiscardNull(bool discard) { m_discardNull = discard; }
    bool discardNull() const { return m_discardNull; }
    // Forgets the bytes of a packet not yet complete.
    void clear() { m_buffer.clear(); }
    qsizetype pending() const { return m_buffer.size(); }

private:
    QByteArray m_buffer;
    bool m_discardNull = false;
};

} // namespace orbex::devices
