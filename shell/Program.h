#pragma once

#include <functional>

class TForm4;

// Starts the program: the application, its two forms, the composite watch when asked for; aPrepare sees
// the child form before the messages run. Answers the exit code.
int OVRunProgram(int argc, char** argv, const std::function<void(TForm4&)>& aPrepare = nullptr);
