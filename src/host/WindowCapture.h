#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

namespace orbex::host {

// --screenshot: watches for the module's main window; once it is shown,
// writes a PNG of it and closes it. Any other window shown (a warning, the
// error window) is noted as the failure and closed, so that the run ends:
// the host never waits on a window it did not ask for.
class WindowCapture : public QObject {
    Q_OBJECT
public:
    explicit WindowCapture(const QString &file, QObject *parent = nullptr);
    void arm();

    bool written() const { return m_written; }
    QString failure() const { return m_failure; }

private:
    void poll();
    void capture(QWidget *window);

    QString m_file;
    QTimer m_poll;
    bool m_found = false;
    bool m_written = false;
    QString m_failure;
};

} // namespace orbex::host
