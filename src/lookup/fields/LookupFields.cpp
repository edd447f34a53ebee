/*
 * Wires lookup code fields onto a window by naming convention. Registration turns a group into a
 * setup, finds the three controls by suffix, creates the CodeField and files it under that suffix;
 * later access goes through that same map. Names that do not match fail with an exception instead
 * of yielding a null control.
 */
#include "lookup/fields/LookupFields.h"

#include "ui/widgets/NumEdit.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <stdexcept>

namespace orbex::lookup {

namespace {

template <class T>
T *child(const QWidget *window, const QString &name)
{
    // findChild matches both type and object name, so a control with the right name but another
    // class is refused too.
    T *found = window->findChild<T *>(name);
    if (!found)
        throw std::logic_error("lookup group: the window has no " + name.toStdString() + " of the expected kind");
    return found;
}

} // namespace

QString placeholderFor(const QString &labelName)
{
    if (labelName == QLatin1String("txtOrdemProducao") || labelName == QLatin1String("txtRecepcao"))
        return QStringLiteral("<Todas>");
    if (labelName == QLatin1String("txtBO"))
        return QStringLiteral("<Todos>");
    return labelName.mid(3).endsWith(QLatin1Char('o')) ? QStringLiteral("<Todos>") : QStringLiteral("<Todas>");
}

QString notFoundWarning(const QString &suffix)
{
    return QStringLiteral("ATENÇÃO! ") + suffix + QStringLiteral(" não localizada") + QStringLiteral(".Por favor verifique.");
}

LookupFields::LookupFields(QWidget *window, LookupMode mode) : QObject(window), m_window(window), m_mode(mode) {}

CodeControls LookupFields::controlsFor(const QString &suffix) const
{
    return {child<ui::NumEdit>(m_window, QStringLiteral("edt") + suffix),
            child<QAbstractButton>(m_window, QStringLiteral("btn") + suffix),
            child<QLabel>(m_window, QStringLiteral("txt") + suffix)};
}

CodeFieldSetup LookupFields::setupFor(const LookupGroup &group) const
{
    CodeFieldSetup setup;
    setup.name = group.suffix;
    setup.search.sql = group.listSql;
    setup.search.bind = group.bind;
    setup.check.sql = group.descriptionSql;
    setup.check.bind = group.bind;
    setup.check.notFound = notFoundWarning(group.suffix);
    // placeholderFor expects a label name, so the prefix it strips is put back here.
    setup.emptyText =
        m_mode == LookupMode::Filters ? placeholderFor(QStringLiteral("txt") + group.suffix) : QString();
    return setup;
}

CodeField &LookupFields::add(const QString &suffix, const CodeFieldSetup &setup)
{
    // If a control is missing, controlsFor throws before the field is constructed, and the map
    // stays unchanged.
    auto *field = new CodeField(this, controlsFor(suffix), setup);
    m_fields.insert(suffix, field);
    return *field;
}

CodeField &LookupFields::field(const QString &suffix) const
{
    // value() gives a null pointer for an unknown suffix and, unlike operator[], adds no entry.
    CodeField *found = m_fields.value(suffix);
    if (!found)
        throw std::logic_error("lookup group " + suffix.toStdString() + " is not registered");
    return *found;
}

} // namespace orbex::lookup
