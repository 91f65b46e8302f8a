#pragma once
// Creates the long-lived screens once, in their fixed order, and deletes them with itself.
#include "core/Screens.h"

class Registry : public Screens {
public:
    Registry();

private:
    template <class T>
    T *create(T *&slot);
};
