#pragma once

#include "Form.h"

#include <utility>

// The roots of the screen families: screens made through create(), which runs the create
// handler (created(), FormCreate of the screens) once the whole screen exists, so that a
// derived screen's handler is the one reached, which a constructor could not do.
class CreatableForm : public ui::Form {
public:
    using ui::Form::Form;

    // Constructs a screen and runs its create handler; a failing create handler is
    // reported through the application-wide handler and the screen is returned all the
    // same. The caller owns the screen.
    template <typename Screen, typename... Args> static Screen* create(Args&&... args) {
        auto* screen = new Screen(std::forward<Args>(args)...);
        static_cast<CreatableForm*>(screen)->created();
        return screen;
    }

protected:
    // Runs the create handler; a root has none.
    virtual void created() {}
};
