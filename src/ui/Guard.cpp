#include "ui/Guard.h"

#include "ui/Messages.h"

#include <QString>
#include <QtGlobal>
#include <stdexcept>

namespace orbex::ui {

namespace {

ExceptionHandler &handlerSlot()
{
    static ExceptionHandler handler;
    return handler;
}

// The default handler may be reached from the fallback path; it must not throw.
void showPlainError(const std::exception &error) noexcept
{
    try {
        ui::error(QString::fromUtf8(error.what()));
    } catch (...) {
        qWarning("orbex: an error could not be shown: %s", error.what());
    }
}

} // namespace

void setExceptionHandler(ExceptionHandler handler) { handlerSlot() = std::move(handler); }

void defaultExceptionHandler(QObject *, const std::exception &error) { ui::error(QString::fromUtf8(error.what())); }

void reportException(QObject *sender, const std::exception &error) noexcept
{
    const ExceptionHandler handler = handlerSlot();   // a copy: the handler may replace itself
    if (!handler) {
        showPlainError(error);
        return;
    }
    try {
        handler(sender, error);
    } catch (const SilentAbort &) {
    } catch (...) {
        // The handler failed (say the connection it translates through is
        // gone): the user still gets the original error.
        showPlainError(error);
    }
}

bool isOnlineAccountingFailure(const QString &message)
{
    return message.contains(QLatin1String("CTB_ONLINE"), Qt::CaseSensitive);
}

void reportCurrentException(QObject *sender) noexcept
{
    try {
        throw;
    } catch (const SilentAbort &) {
    } catch (const std::exception &error) {
        reportException(sender, error);
    } catch (...) {
        reportException(sender, std::runtime_error("Erro desconhecido."));
    }
}

} // namespace orbex::ui
