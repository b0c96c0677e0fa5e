#pragma once

#include <cstdint>

namespace ui {

class Form;

// The window whose handler runs: its dialogs belong to it (ui::Handling), and so do those of a
// task that handler started, after each resumption (ui/task.h).
struct HandlerWindow {
    const Form* form = nullptr;
    uint64_t generation = 0;
    bool hadWindow = false;

    static HandlerWindow of(const Form* form);
};

} // namespace ui
