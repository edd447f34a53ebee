/*
 * Joins new bytes to the unfinished tail and cuts at each CR LF, leaving the rest buffered.
 */
#include "devices/serial/PacketSplitter.h"

namespace orbex::devices {

QList<QByteArray> PacketSplitter::feed(const QByteArray &bytes)
{
    if (m_discardNull) {
        QByteArray kept = bytes;
        kept.replace('\0', QByteArray());
        m_buffer += kept;
    } else {
        m_buffer += bytes;
    }
    QList<QByteArray> packets;
    qsizetype from = 0;
    // With "A\r\n\r\nB" buffered this gives "A" and an empty packet, while "B" waits.
    for (qsizetype end; (end = m_buffer.indexOf("\r\n", from)) >= 0; from = end + 2)
        packets.append(m_buffer.mid(from, end - from));
    m_buffer.remove(0, from);
    return packets;
}

} // namespace orbex::devices
