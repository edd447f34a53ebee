#pragma once

#include <QObject>
#include <QStringList>

namespace orbex {

// The active language of the module's translated components: 1 Portuguese,
// 2 Spanish, 3 English. The module's own windows stay Portuguese; the
// dispatcher tells registered components when the language changes.
class LanguageDispatcher : public QObject {
    Q_OBJECT
public:
    explicit LanguageDispatcher(QObject *parent = nullptr);
    QStringList languages() const;          // "Portuguese", "Spanish", "English"
    int activeLanguage() const { return m_active; }
    void setActiveLanguage(int language);   // out of range selects 1

signals:
    void languageChanged(int language);

private:
    int m_active = 1;
};

} // namespace orbex
