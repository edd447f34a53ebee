#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

namespace orbex::host {

// --screenshot: watches for the module's window; once it is shown, writes a
// PNG of it and closes it. A message box shown instead (a warning, an error)
// is noted as the failure and closed, so that the run ends.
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
    static QWidget *shownWindow();

    QString m_file;
    QTimer m_poll;
    bool m_found = false;
    bool m_written = false;
    QString m_failure;
};

} // namespace orbex::host
