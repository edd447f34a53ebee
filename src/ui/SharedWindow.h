#pragma once

// A module-wide window: one instance at a time, reached through a global
// reference that reads null once the window is freed - by free() or by the
// widget that owns it.

#include <QPointer>
#include <utility>

namespace orbex::ui {

template <typename Window> class SharedWindow {
public:
    Window *get() const { return m_window.data(); }
    // Frees the instance there is, then makes the new one.
    template <typename... Args> Window *create(Args &&...args)
    {
        free();
        m_window = new Window(std::forward<Args>(args)...);
        return m_window.data();
    }
    void free() { delete m_window.data(); }

private:
    QPointer<Window> m_window;
};

} // namespace orbex::ui
