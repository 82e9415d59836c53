#pragma once

#include "platform/classes/TComponent.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace ov {

class TForm;

// The application object: owns the forms, runs the message loop and reports exceptions that escape
// event handlers. One instance per process, reachable through the global Application.
class TApplication : public TComponent {
public:
    // aArgc and aArgv must outlive the application object.
    TApplication(int& aArgc, char** aArgv);
    ~TApplication() override;

    // Starts the windowing toolkit (96 pixels per inch, the classic desktop palette).
    void Initialize();
    bool GetMainFormOnTaskBar() const { return fMainFormOnTaskBar; }
    void SetMainFormOnTaskBar(bool aValue) { fMainFormOnTaskBar = aValue; }
    const std::string& GetTitle() const { return fTitle; }
    void SetTitle(const std::string& aTitle) { fTitle = aTitle; }

    // Creates a form owned by the application; the first form created becomes the main form.
    template <class T> void CreateForm(T*& aReference) {
        aReference = new T(this);
        FormCreated(aReference);
    }
    TForm* GetMainForm() const { return fMainForm; }

    // Shows the main form and runs the message loop until Terminate.
    void Run();
    // Handles the pending events (paints and timers included) and returns.
    void ProcessMessages();
    void Terminate();
    bool GetTerminated() const { return fTerminated; }

    using TExceptionEvent = std::function<void(TObject* aSender, const std::exception& aException)>;
    const TExceptionEvent& GetOnException() const { return fOnException; }
    void SetOnException(TExceptionEvent aEvent) { fOnException = std::move(aEvent); }
    // The default handler: OnException when assigned, otherwise ShowException.
    void HandleException(const std::exception& aException);
    // Shows the message in a box; the program keeps running.
    void ShowException(const std::exception& aException);

private:
    void FormCreated(TForm* aForm);

    int& fArgc;
    char** fArgv;
    bool fMainFormOnTaskBar = false;
    bool fTerminated = false;
    std::string fTitle = "Ovralux";
    TForm* fMainForm = nullptr;
    TExceptionEvent fOnException;
    struct TToolkit;
    std::unique_ptr<TToolkit> fToolkit;
};

extern TApplication* Application;

// Runs aCall, handing an exception it raises to the application's default handler. Every call from
// the toolkit into our code goes through here.
void SafeCall(const std::function<void()>& aCall);

// The system's error sound, for an action that was refused.
void Beep();

} // namespace ov
