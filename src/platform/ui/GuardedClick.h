#pragma once

#include "GuardedBinding.h"

#include <QAbstractButton>
#include <QAction>

#include <functional>
#include <type_traits>

namespace ui {

// Binds a button's click (or an action's trigger) to a handler of `receiver` that is told
// which control it was, through the guarded binding: one line per control.
//     ui::onClick(B_Sair, this, &TF_Single_Form::B_SairClick);
template <typename Control, typename Receiver, typename Handler>
void onClick(Control* control, Receiver* receiver, Handler handler) {
    const auto call =
        guarded([control, receiver, handler](bool) { std::invoke(handler, receiver, control); });
    if constexpr (std::is_base_of_v<QAction, Control>)
        QObject::connect(control, &QAction::triggered, receiver, call);
    else
        QObject::connect(control, &QAbstractButton::clicked, receiver, call);
}

} // namespace ui
