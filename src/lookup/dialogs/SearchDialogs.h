#pragma once

// The module-wide search dialogs: one instance of each variant, created when
// the module starts and freed when it is unloaded, reused by every search.

namespace orbex::lookup {

class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;

// Creates TF_PesquisaGlobal, TF_PesquisaGlobal2, TF_PesquisaGlobal5 and the
// report search TF_PesquisaGlobal5Report, in this order (a second call keeps the existing ones). Throws
// std::logic_error when the process has no QApplication.
void createSearchDialogs();
// Frees them in the same order.
void freeSearchDialogs();

// The instances; each throws std::logic_error when the dialogs do not exist.
TF_PesquisaGlobal *F_PesquisaGlobal();
TF_PesquisaGlobal2 *F_PesquisaGlobal2();
TF_PesquisaGlobal5 *F_PesquisaGlobal5();
TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report();

} // namespace orbex::lookup
