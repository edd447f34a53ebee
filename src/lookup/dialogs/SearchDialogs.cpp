/*
 * Owns the single instances of four search dialogs and hands them out by pointer.
 * createSearchDialogs has to run before an accessor is used, and freeSearchDialogs ends their
 * life; outside that span the accessors throw instead of returning null.
 */
#include "lookup/dialogs/SearchDialogs.h"

#include "lookup/dialogs/TF_PesquisaGlobal.h"
#include "lookup/dialogs/TF_PesquisaGlobal2.h"
#include "lookup/dialogs/TF_PesquisaGlobal5.h"
#include "lookup/dialogs/TF_PesquisaGlobal5Report.h"

#include <QApplication>
#include <stdexcept>

namespace orbex::lookup {

namespace {

TF_PesquisaGlobal *g_pesquisa = nullptr;
TF_PesquisaGlobal2 *g_pesquisa2 = nullptr;
TF_PesquisaGlobal5 *g_pesquisa5 = nullptr;
TF_PesquisaGlobal5Report *g_pesquisa5Report = nullptr;

// The name only serves the exception text, which tells which accessor was called too early or too
// late.
template <class Dialog>
Dialog *existing(Dialog *dialog, const char *name)
{
    if (!dialog)
        throw std::logic_error(std::string(name) + ": the search dialogs were not created");
    return dialog;
}

template <class Dialog>
void release(Dialog *&dialog)
{
    // The global is cleared before the delete, so code that runs during the destructor finds null
    // and not a dying dialog.
    Dialog *gone = dialog;
    dialog = nullptr;
    delete gone;
}

} // namespace

void createSearchDialogs()
{
    // Widgets without the host's QApplication would end the process; a
    // failure the start-up can keep and report is better.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw std::logic_error("createSearchDialogs: the host has no QApplication");
    // Each pointer is tested on its own: a repeated call, or one after a constructor threw
    // halfway, creates only what is absent.
    if (!g_pesquisa)
        g_pesquisa = new TF_PesquisaGlobal;
    if (!g_pesquisa2)
        g_pesquisa2 = new TF_PesquisaGlobal2;
    if (!g_pesquisa5)
        g_pesquisa5 = new TF_PesquisaGlobal5;
    if (!g_pesquisa5Report)
        g_pesquisa5Report = new TF_PesquisaGlobal5Report;
}

// Has to run while the QApplication still exists, as these are widgets. A second call does
// nothing, and the dialogs can be created again afterwards.
void freeSearchDialogs()
{
    release(g_pesquisa);
    release(g_pesquisa2);
    release(g_pesquisa5);
    release(g_pesquisa5Report);
}

TF_PesquisaGlobal *F_PesquisaGlobal() { return existing(g_pesquisa, "F_PesquisaGlobal"); }
TF_PesquisaGlobal2 *F_PesquisaGlobal2() { return existing(g_pesquisa2, "F_PesquisaGlobal2"); }
TF_PesquisaGlobal5 *F_PesquisaGlobal5() { return existing(g_pesquisa5, "F_PesquisaGlobal5"); }
TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report()
{
    return existing(g_pesquisa5Report, "F_PesquisaGlobal5Report");
}

} // namespace orbex::lookup
