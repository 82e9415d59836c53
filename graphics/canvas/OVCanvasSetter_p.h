#pragma once

// Private to the canvas tools: a setter that stores a changed value and tells the tool.
#define OV_SETTER(Class, Name, Type, Field)                                                                  \
    void Class::Set##Name(Type aValue) {                                                                     \
        if (Field == aValue)                                                                                 \
            return;                                                                                          \
        Field = aValue;                                                                                      \
        Changed();                                                                                           \
    }
