// The view core on the offscreen platform: construction, lock counters, the update protocol and the
// window messages.

#include "view/TOvraluxView.h"

#include "graphics/EOVException.h"
#include "layers/TOVImageLayer.h"
#include "platform/controls/TApplication.h"
#include "platform/controls/TForm.h"
#include "tests/platform/NativeInput.h"
#include "tests/support/Pump.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace ov;
using enum TOVLayerOption;

namespace {

// Counts the update passes and can fail on demand. It always has work, so every pass calls its Update (a
// pass calls only the layers that have).
class TProbeLayer : public TOVImageLayer {
public:
    // The probe's image is 4 by 4; it keeps its owner as a TOvraluxView so that each pass can read
    // the view's update reason.
    explicit TProbeLayer(TOvraluxView* aOwner) : TOVImageLayer(aOwner, 4, 4), View(aOwner) {}
    // Reporting work on every call keeps the probe in every update pass, so Passes counts the
    // view's passes rather than the probe's own changes.
    bool UpdatePending() const override { return true; }
    void Update() override {
        ++Passes;
        // The recorded reasons let the size and look tests check which reason a pass ran under.
        Reasons.push_back(View->GetUpdateReason());
        // Passes and Reasons are recorded before the throw, so a failed pass still counts as one.
        if (Fail)
            throw std::runtime_error("layer update failed");
    }
    // The layer's change notification marks a pending layers change, which the next Update turns
    // into an image change with source 3.
    void Touch() { NotifyLayerChanged(true); }
    TOvraluxView* View;
    int Passes = 0;
    bool Fail = false;
    std::vector<TOVUpdateReason> Reasons;
};

// A view with a probe layer, counters for paints and hover-toolbar messages, and scroll bars that
// appear and vanish on every layout when asked to.
class TTestView : public TOvraluxView {
public:
    // The probe is adopted after the base constructor has made the background, so the probe sits
    // at index 1 above layer 0.
    explicit TTestView(TComponent* aOwner) : TOvraluxView(aOwner) {
        auto probe = std::make_unique<TProbeLayer>(this);
        // The raw pointer is taken before ownership moves into the view, and it stays usable as
        // long as the view holds the layer.
        Probe = probe.get();
        LayersAdopt(std::move(probe));
    }
    // The toolbar message is counted when it reaches the window procedure, and every message is
    // still passed on to the base.
    void WndProc(TMessage& aMessage) override {
        if (aMessage.Msg == OV_MSG_UPDATE_TOOLBAR)
            ++ToolbarMessages;
        TOvraluxView::WndProc(aMessage);
    }
    using TOvraluxView::SetUpdateBackBuffer;

    TProbeLayer* Probe = nullptr;
    int ToolbarMessages = 0;
    int Paints = 0;
    bool ToggleScrollBars = false;

protected:
    // Paints are counted before delegating, so tests can tell whether an update led to a repaint.
    void Paint() override {
        ++Paints;
        TOvraluxView::Paint();
    }
    // When ToggleScrollBars is set, each layout flips the vertical bar, which changes the client
    // width and prompts a nested update.
    void SetupScrollBars() override {
        if (ToggleScrollBars)
            ShowScrollBar(TScrollBarKind::sbVertical, !GetVScrollBarVisible());
    }
};

using test::PumpUntil;

// The predicate never holds, so this always pumps messages for the full time and ignores
// PumpUntil's result.
void Pump(int aMilliseconds = 50) {
    PumpUntil([] { return false; }, aMilliseconds);
}

// A view in a shown form, as in a running program.
class ViewInForm : public ::testing::Test {
protected:
    // The form's 400 by 300 client area holds the 300 by 200 view, and the final Pump lets showing
    // and the first paint settle before a test begins.
    void SetUp() override {
        fForm = new TForm(nullptr);
        fForm->SetClientWidth(400);
        fForm->SetClientHeight(300);
        // The form owns the view, so deleting the form in TearDown frees the view as well.
        fView = new TTestView(fForm);
        fView->SetBounds(0, 0, 300, 200);
        fView->SetParent(fForm);
        fForm->Show();
        Pump();
    }
    void TearDown() override { delete fForm; }
    TForm* fForm = nullptr;
    TTestView* fView = nullptr;
};

} // namespace

// The view has no owner and no parent, so it never gets a window handle.
TEST(ViewConstruction, DefaultsOfANewView) {
    TOvraluxView view(nullptr);
    // A new view holds one layer, the locked image background, and that layer is the current one.
    EXPECT_EQ(view.GetLayersCount(), 1);
    EXPECT_EQ(view.GetLayersCurrent(), 0);
    TOVLayer* background = view.GetLayer(0);
    EXPECT_EQ(background->GetKind(), TOVLayerKind::ovlkImage);
    EXPECT_TRUE(background->GetLocked());
    EXPECT_FALSE(background->GetVisibleBox());
    EXPECT_EQ(background->GetOwner(), &view);
    // ASSERT stops the test here, before the next line compares the current image with a bitmap of
    // the wrong shape.
    ASSERT_TRUE(background->GetBitmap()->IsSize(1, 1, TOVPixelFormat::ov24RGB));
    EXPECT_EQ(view.GetCurrentImage(), background->GetBitmap());
    EXPECT_EQ(view.GetLayersRect(), Rect(0, 0, 1, 1));
    EXPECT_EQ(view.GetWidth(), 105);
    EXPECT_EQ(view.GetHeight(), 105);
    EXPECT_EQ(view.GetClientWidth(), 103) << "inside the single border";
    EXPECT_EQ(view.GetBorderStyle(), TBorderStyle::bsSingle);
    EXPECT_EQ(view.GetBackground(), clBtnFace);
    EXPECT_EQ(view.GetBackgroundStyle(), TOVBackgroundStyle::ovbsSolid);
    EXPECT_EQ(view.GetBackgroundColor2(), clNone);
    EXPECT_EQ(view.GetGradientDir(), TOVGDIPlusGradient::gpgVertical);
    EXPECT_EQ(view.GetGradientEndColor(), clBtnShadow);
    EXPECT_EQ(view.GetChessboardSize(), 16);
    EXPECT_EQ(view.GetHighlightColor(), RGB(229, 57, 53));
    EXPECT_EQ(view.GetScrollBars(), TScrollStyle::ssBoth);
    EXPECT_FALSE(view.GetHScrollBarVisible());
    EXPECT_FALSE(view.GetVScrollBarVisible());
    EXPECT_EQ(view.GetDesignTimeView(), TOVDesignTimeView::dvDemoPreview);
    EXPECT_EQ(view.GetZoomX(), 100);
    EXPECT_EQ(view.GetZoomY(), 100);
    EXPECT_TRUE(view.GetCenter());
    EXPECT_TRUE(view.GetEnableAlphaChannel());
    EXPECT_FALSE(view.GetTabStop());
    EXPECT_EQ(view.GetCursor(), kOVDefaultCursor);
    // Automatic cursors follow from having an owner; the next test gives the view one.
    EXPECT_FALSE(view.GetAutoCursors()) << "no owner";
    EXPECT_EQ(view.GetMinBitmapSize(), 2);
    EXPECT_EQ(view.GetEditingLayer(), -1);
    EXPECT_EQ(view.GetLockUpdate(), 0);
    EXPECT_EQ(
        view.GetLayerOptions(),
        (TOVLayerOptions{loAllowMultiSelect, loAutoUndoChangesByUser, loAutoPromptForImage, loAutoFixBorders,
                         loKeyboardShortcuts, loResizeOnRotate, loDragSelection, loSwapBackgroundProps,
                         loShowRichTextToolbar, loAllowReturnsInRichText, loShowRotationGrip,
                         loCtrlClickToCopy, loEdgeSmoothing, loScaleMultipleLayersAsGroup}));
    // The back buffer exists from construction as a small 24-bit bitmap in plain memory, before
    // any window is made.
    ASSERT_NE(view.GetBackBuffer(), nullptr);
    EXPECT_TRUE(view.GetBackBuffer()->IsSize(10, 10, TOVPixelFormat::ov24RGB));
    EXPECT_EQ(view.GetBackBuffer()->GetLocation(), TOVLocation::ovTBitmap);
}

// The view is not deleted here because the form owns it and frees it at the end of the scope.
TEST(ViewConstruction, AnOwnedViewRegistersItsFortyCursors) {
    TForm owner(nullptr);
    TOvraluxView* view = new TOvraluxView(&owner);
    EXPECT_TRUE(view->GetAutoCursors());
    // Every id from the first to the last, inclusive, must be registered, and the ids just outside
    // that range must not be.
    for (int id = kOVFirstCursor; id <= kOVLastCursor; ++id)
        EXPECT_TRUE(IsCursorRegistered(id)) << id;
    EXPECT_FALSE(IsCursorRegistered(kOVFirstCursor - 1));
    // The next id, the turned resize arrow, is made when a pointer first hovers a resize grip.
    EXPECT_FALSE(IsCursorRegistered(kOVResizeCursor + 1));
}

TEST(ViewConstruction, GetLayerOutsideTheListRaises) {
    TOvraluxView view(nullptr);
    // -1 and 1 fall just outside the one-layer list and 5 lies well beyond it; each must throw
    // with the index in the message.
    for (int index : {-1, 1, 5}) {
        try {
            view.GetLayer(index);
            // This line is reached only if GetLayer returned instead of throwing.
            FAIL() << index;
        } catch (const EOVException& e) {
            EXPECT_EQ(std::string(e.what()), "Index out of bounds (" + std::to_string(index) + ")");
        }
    }
}

TEST(ViewLoading, BoundsSetWhileLoadingResizeTheBackgroundImageToWhite) {
    TForm form(nullptr);
    // While the form is loading, size changes to the view also resize its background image.
    form.BeginLoading();
    auto* view = new TOvraluxView(&form);
    view->SetParent(&form);
    // Setting the bounds to 40 by 30 during loading gives layer 0 an image of the same size, white
    // and not marked modified.
    view->SetBounds(0, 0, 40, 30);
    TOVBitmap* image = view->GetCurrentImage();
    ASSERT_TRUE(image->IsSize(40, 30, TOVPixelFormat::ov24RGB));
    EXPECT_EQ(image->GetPixels(39, 29), CreateRGB(255, 255, 255));
    EXPECT_FALSE(image->GetModified());
    // Once loading ends, the view runs normally, and the later resize to 60 by 50 leaves the image
    // at 40 by 30.
    form.EndLoading();
    view->SetBounds(0, 0, 60, 50);
    EXPECT_TRUE(image->IsSize(40, 30)) << "a running view keeps its image when resized";
}

// ---- Locks and the update protocol ------------------------------------------------------------------

TEST(ViewUpdate, TwoUpdateLocksNeedTwoUnlocksAndGiveOneUpdate) {
    // Without an owner or a window, an update here only recomputes and has nothing to invalidate.
    TTestView view(nullptr);
    TProbeLayer* probe = view.Probe;
    view.Update();
    EXPECT_EQ(probe->Passes, 1);
    view.LockUpdate();
    view.LockUpdate();
    // An Update made at lock count 2 is held back until the count returns to zero.
    view.Update();
    EXPECT_EQ(probe->Passes, 1) << "locked";
    // UnlockUpdate returns the count that remains; going from 2 to 1 runs no pass.
    EXPECT_EQ(view.UnlockUpdate(), 1);
    EXPECT_EQ(probe->Passes, 1);
    // Reaching zero runs exactly one pass for the Update that was held back.
    EXPECT_EQ(view.UnlockUpdate(), 0);
    EXPECT_EQ(probe->Passes, 2) << "exactly one update";
    // Unlocking at zero keeps the count at zero and, as the next check shows, runs no extra pass.
    EXPECT_EQ(view.UnlockUpdate(), 0) << "never below 0";
    EXPECT_EQ(probe->Passes, 2);
    view.LockUpdate();
    // UnlockUpdateEx lowers the count like UnlockUpdate but never runs the pass.
    EXPECT_EQ(view.UnlockUpdateEx(), 0);
    EXPECT_EQ(probe->Passes, 2) << "UnlockUpdateEx never updates";
}

TEST(ViewUpdate, UnlockPaintAlwaysUpdatesAtZeroAndNPUnlockPaintNever) {
    TTestView view(nullptr);
    TProbeLayer* probe = view.Probe;
    // UnlockPaint at zero still returns 0 and still runs a pass.
    EXPECT_EQ(view.UnlockPaint(), 0);
    EXPECT_EQ(probe->Passes, 1) << "already at 0: still an update";
    view.LockPaint();
    view.LockPaint();
    // Going from 2 to 1 runs no pass.
    EXPECT_EQ(view.UnlockPaint(), 1);
    EXPECT_EQ(probe->Passes, 1);
    // NPUnlockPaint takes the count from 1 to 0 with no pass, and a second call leaves it at 0.
    EXPECT_EQ(view.NPUnlockPaint(), 0);
    EXPECT_EQ(view.NPUnlockPaint(), 0);
    EXPECT_EQ(probe->Passes, 1);
}

TEST(ViewUpdate, WithoutAWindowItRecomputesButDoesNotInvalidate) {
    TTestView view(nullptr);
    // The back-buffer flag is cleared first, so the last checks can show that an update with no
    // handle leaves it false.
    view.SetUpdateBackBuffer(false);
    view.Probe->Touch();
    EXPECT_TRUE(view.GetPendingLayersChange());
    int imageChanges = 0;
    view.SetOnImageChangeEx([&](TObject* aSender, int aSource) {
        EXPECT_EQ(aSender, &view);
        EXPECT_EQ(aSource, 3);
        ++imageChanges;
    });
    // The pass turns the pending change set by Touch into one ImageChangeEx call and clears the
    // pending flag.
    view.Update();
    EXPECT_EQ(view.Probe->Passes, 1);
    EXPECT_EQ(imageChanges, 1) << "a pending layers change becomes ImageChange(3)";
    EXPECT_FALSE(view.GetPendingLayersChange());
    EXPECT_FALSE(view.GetUpdateBackBuffer());
    EXPECT_FALSE(view.HandleAllocated());
}

TEST(ViewUpdate, TheFinalStepRunsWhenAStepFails) {
    TTestView view(nullptr);
    view.Probe->Fail = true;
    // A reason other than the default is set so the test can see it reset after the failing pass.
    view.SetUpdateReason(TOVUpdateReason::ovurZoomed);
    // The probe's exception leaves Update, yet the final step still clears the updating flag and
    // resets the reason.
    EXPECT_THROW(view.Update(), std::runtime_error);
    EXPECT_FALSE(view.GetIsUpdating());
    EXPECT_EQ(view.GetUpdateReason(), TOVUpdateReason::ovurDefault);
    view.Probe->Fail = false;
    view.Update();
    // The second, successful pass brings the count to 2, so the failed pass left no lock behind.
    EXPECT_EQ(view.Probe->Passes, 2) << "the view still updates afterwards";
}

// An update pass calls the layers that are new or have work, in index order, and no other: adding and
// removing layers one by one without a lock costs what changed, not the whole list each time.
TEST(ViewUpdate, APassUpdatesOnlyTheLayersThatChangedInIndexOrder) {
    // An image layer that records its index whenever it is updated.
    class TRecordingLayer : public TOVImageLayer {
    public:
        TRecordingLayer(TOvraluxView* aOwner, std::vector<int>& aLog)
            : TOVImageLayer(aOwner, 4, 4), fLog(aLog) {}
        void Update() override {
            // The layer's index is read during the pass, so after a removal the log shows the
            // shifted indexes.
            fLog.push_back(GetLayerIndex());
            TOVImageLayer::Update();
        }

    private:
        std::vector<int>& fLog;
    };
    TOvraluxView view(nullptr);
    std::vector<int> log;
    std::vector<TRecordingLayer*> layers;
    // Each call adopts a new layer on top; with the background at 0, the n-th layer added gets
    // index n.
    auto add = [&] {
        auto layer = std::make_unique<TRecordingLayer>(&view, log);
        layers.push_back(layer.get());
        view.LayersAdopt(std::move(layer));
    };
    // The 30 layers take indexes 1 to 30.
    for (int i = 0; i < 30; ++i)
        add();
    view.Update();
    // Every new layer counts as having work in its first pass.
    EXPECT_EQ(log.size(), 30u) << "each new layer once";
    EXPECT_TRUE(std::is_sorted(log.begin(), log.end()));
    struct TCase {
        const char* Name;
        std::function<void()> Change;
        std::vector<int> Updated;
    };
    // The cases run in order and share the view, so each expected list uses the indexes left by
    // the cases before it; adding one layer after 30 gives index 31.
    const TCase cases[] = {
        {"nothing changed", [] {}, {}},
        {"a layer added", add, {31}},
        {"pixels of two layers changed, the upper first",
         [&] {
             // layers[20] sits at index 21 and layers[4] at index 5, because index 0 is the
             // background; the log must read 5, 21 even though 21 changed first.
             layers[20]->GetBitmap()->Changed();
             layers[4]->GetBitmap()->Changed();
         },
         {5, 21}},
        {"a changed layer removed before the pass",
         [&] {
             // layers[9] is at index 10, so removing index 10 drops a changed layer and moves
             // layers[11] from index 12 to 11, giving the expected {11}.
             layers[9]->GetBitmap()->Changed();
             layers[11]->GetBitmap()->Changed();
             view.LayersRemove(10);
         },
         {11}},
        {"a property changed", [&] { layers[2]->SetPosX(7); }, {}},
    };
    for (const TCase& c : cases) {
        log.clear();
        c.Change();
        view.Update();
        // The whole log is compared, so a layer updated without cause fails the case just as a
        // missing one does.
        EXPECT_EQ(log, c.Updated) << c.Name;
    }
}

TEST_F(ViewInForm, TheFinalStepPostsTheToolbarMessageEvenWhenAStepFails) {
    fView->ToolbarMessages = 0;
    fView->Probe->Fail = true;
    // Even when the probe throws, the final step clears the updating flag and posts the toolbar
    // message.
    EXPECT_THROW(fView->Update(), std::runtime_error);
    EXPECT_FALSE(fView->GetIsUpdating());
    // The message was posted, so it cannot arrive until the message queue is pumped.
    EXPECT_EQ(fView->ToolbarMessages, 0) << "posted, not sent";
    EXPECT_TRUE(PumpUntil([&] { return fView->ToolbarMessages == 1; }));
}

TEST_F(ViewInForm, EveryUpdatePostsTheToolbarMessageAndInvalidates) {
    // Earlier paints are let through first, so the paint count taken next is a stable baseline.
    Pump();
    fView->ToolbarMessages = 0;
    const int paints = fView->Paints;
    // Each Update posts its own toolbar message, and both flags checked next stay set until a
    // paint arrives.
    fView->Update();
    fView->Update();
    EXPECT_TRUE(fView->GetUpdateBackBuffer());
    EXPECT_TRUE(fView->GetFullUpdateRequest());
    EXPECT_TRUE(PumpUntil([&] { return fView->ToolbarMessages == 2; }));
    EXPECT_TRUE(PumpUntil([&] { return fView->Paints > paints; }));
    // The paint clears the back-buffer flag that the updates set.
    EXPECT_FALSE(fView->GetUpdateBackBuffer()) << "the paint consumed it";
}

TEST_F(ViewInForm, UpdateNoPaintDoesNotInvalidate) {
    Pump();
    const int paints = fView->Paints;
    // UpdateNoPaint runs the update without invalidating, so no paint arrives during the 100 ms
    // pump.
    fView->UpdateNoPaint();
    Pump(100);
    EXPECT_EQ(fView->Paints, paints);
}

TEST_F(ViewInForm, ImageChangeAloneNeverRepaints) {
    Pump();
    const int paints = fView->Paints;
    // The flag is cleared so the test can show that ImageChange does not set it again.
    fView->SetUpdateBackBuffer(false);
    int callbacks = 0;
    // The returned handle is used at the end to remove the callback, which captures a local
    // counter.
    const int handle = fView->RegisterBitmapChangeEvent([&](TObject*, TOVChangeType aChange) {
        EXPECT_EQ(aChange, TOVChangeType::ovctImageChange);
        ++callbacks;
    });
    // ImageChange calls the registered callback once and marks the view modified, but does not
    // invalidate.
    fView->ImageChange(0);
    Pump(100);
    EXPECT_EQ(fView->Paints, paints);
    EXPECT_FALSE(fView->GetUpdateBackBuffer());
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(fView->GetModified());
    fView->RemoveBitmapChangeEvent(handle);
}

TEST_F(ViewInForm, ANestedUpdateFromScrollBarsRunsOnceOnly) {
    fView->Probe->Passes = 0;
    fView->ToggleScrollBars = true; // every layout changes the client width
    // The width is read before the update, while the bar is in its usual state.
    const int32_t before = fView->GetClientWidth();
    // The outer pass's layout flips the bar and changes the client width, which runs one nested
    // update; the nested layout flips the bar back, and no third pass follows.
    fView->Update();
    EXPECT_EQ(fView->Probe->Passes, 2) << "the update and one nested update";
    EXPECT_EQ(fView->GetClientWidth(), before) << "the bar appeared and vanished again";
    fView->ToggleScrollBars = false;
}

TEST_F(ViewInForm, EachSizeChangeUpdatesOnceAndTopAlignmentFollowsTheForm) {
    // With top alignment the view takes the form's full client width of 400 and keeps its height
    // of 200.
    fView->SetAlign(TAlign::alTop);
    EXPECT_EQ(fView->GetWidth(), 400);
    // 320 appears twice: setting the same width again is no size change and must run no pass.
    for (int32_t width : {500, 320, 320, 640}) {
        fView->Probe->Passes = 0;
        fView->Probe->Reasons.clear();
        // This is worked out from the form's width before the step; for the second 320 it is
        // false.
        const bool changes = width != fForm->GetClientWidth();
        fForm->SetClientWidth(width);
        EXPECT_EQ(fView->GetWidth(), width);
        EXPECT_EQ(fView->GetHeight(), 200);
        EXPECT_EQ(fView->Probe->Passes, changes ? 1 : 0) << width;
        if (changes) {
            // The pass inside the resize runs under ovurComponentStuffChanged, and once the resize
            // is done the reason is back at the default.
            EXPECT_EQ(fView->Probe->Reasons[0], TOVUpdateReason::ovurComponentStuffChanged);
        }
        EXPECT_EQ(fView->GetUpdateReason(), TOVUpdateReason::ovurDefault);
    }
}

TEST_F(ViewInForm, WindowMessages) {
    EXPECT_TRUE(fView->GetInitialized());
    EXPECT_EQ(fView->Perform(WM_ERASEBKGND), 1) << "handled without erasing";
    fView->ToolbarMessages = 0;
    // Perform sends each of these five messages directly, and each one posts one toolbar message,
    // so five arrive once the queue is pumped.
    fView->Perform(WM_SETFOCUS);
    fView->Perform(CM_VISIBLECHANGED, 1);
    fView->Perform(CM_ENABLEDCHANGED);
    fView->Perform(CM_SHOWINGCHANGED);
    fView->Perform(CM_FOCUSCHANGED);
    EXPECT_TRUE(PumpUntil([&] { return fView->ToolbarMessages == 5; }));
}

TEST_F(ViewInForm, PaintShowsTheBackgroundColourInsideTheBorder) {
    fView->SetBackground(clRed);
    // The capture covers the view's whole 300 by 200 bounds, border included.
    const TControlImage image = GetControlImage(*fView);
    ASSERT_EQ(image.Width, 300);
    ASSERT_EQ(image.Height, 200);
    // The border is one pixel wide: the corner pixels show the border colour, and the pixels one
    // step in show the red background.
    EXPECT_EQ(image.At(0, 0), RGB(100, 100, 100)) << "the border";
    EXPECT_EQ(image.At(299, 199), RGB(100, 100, 100));
    EXPECT_EQ(image.At(1, 1), clRed);
    EXPECT_EQ(image.At(298, 198), clRed);
}

TEST_F(ViewInForm, LookSettersUpdateOnlyOnChange) {
    fView->Probe->Passes = 0;
    // These setters are passed the values the view already has, so they run no pass.
    fView->SetBackgroundStyle(TOVBackgroundStyle::ovbsSolid);
    fView->SetBackground(clBtnFace);
    fView->SetOuterMargin(0);
    EXPECT_EQ(fView->Probe->Passes, 0);
    // Each real change runs exactly one pass, and each pass runs under ovurComponentStuffChanged.
    fView->SetBackgroundStyle(TOVBackgroundStyle::ovbsChessboard);
    fView->SetGradientEndColor(clRed);
    fView->SetOuterMargin(4);
    EXPECT_EQ(fView->Probe->Passes, 3);
    for (TOVUpdateReason r : fView->Probe->Reasons)
        EXPECT_EQ(r, TOVUpdateReason::ovurComponentStuffChanged);
    // Changing the scroll-bar style also runs one pass.
    fView->SetScrollBars(TScrollStyle::ssNone);
    EXPECT_EQ(fView->Probe->Passes, 4);
}

// ---- Callbacks, clearing and emptiness --------------------------------------------------------------

TEST(ViewCallbacks, RegisteredCallbacksHearChangesUntilRemovedAndTheViewsEnd) {
    // Each entry pairs the callback that heard a change with the change type.
    std::vector<std::pair<int, TOVChangeType>> heard;
    int kept = 0;
    {
        TOvraluxView view(nullptr);
        const int first = view.RegisterBitmapChangeEvent([&](TObject*, TOVChangeType c) {
            heard.push_back({1, c});
        });
        kept = view.RegisterBitmapChangeEvent([&](TObject*, TOVChangeType c) { heard.push_back({2, c}); });
        // Each registration returns a distinct handle.
        EXPECT_NE(first, kept);
        view.ImageChange(1);
        // After the first callback is removed, only the second hears the next change and the
        // view's end.
        view.RemoveBitmapChangeEvent(first);
        view.ImageChange(1);
    }
    const std::vector<std::pair<int, TOVChangeType>> expected = {{1, TOVChangeType::ovctImageChange},
                                                                 {2, TOVChangeType::ovctImageChange},
                                                                 {2, TOVChangeType::ovctImageChange},
                                                                 {2, TOVChangeType::ovctDestroying}};
    EXPECT_EQ(heard, expected);
}

TEST(ViewImage, ClearBlankAndEmptiness) {
    TOvraluxView view(nullptr);
    TOVBitmap* image = view.GetCurrentImage();
    EXPECT_TRUE(view.IsEmpty(true)) << "1 x 1";
    // The image is allocated at 5 by 4, filled blue with alpha 100, and then marked as not
    // modified.
    ASSERT_TRUE(image->Allocate(5, 4, clBlue, 100));
    image->SetModified(false);
    EXPECT_FALSE(view.IsEmpty(true));
    // A blue image is neither too small nor blank, whichever argument is given.
    EXPECT_FALSE(view.IsEmpty(false)) << "a blue image is not blank";

    view.SetBackground(clLime);
    // Clear fills the image with the background colour, keeps its size and drops its alpha
    // channel.
    view.Clear();
    EXPECT_EQ(image->GetPixels(4, 3), CreateRGB(0, 255, 0));
    EXPECT_FALSE(image->HasAlphaChannel()) << "the alpha channel goes";
    EXPECT_TRUE(image->IsSize(5, 4));
    EXPECT_TRUE(view.GetImageHasContent()) << "an image change on layer 0 marks content";
    EXPECT_FALSE(view.IsEmpty());

    // Blank shrinks the image to 1 by 1 in the background colour and clears the content flag.
    view.Blank();
    EXPECT_TRUE(image->IsSize(1, 1));
    EXPECT_EQ(image->GetPixels(0, 0), CreateRGB(0, 255, 0));
    EXPECT_FALSE(view.GetImageHasContent());
    EXPECT_TRUE(view.IsEmpty(true));

    // A 3 by 3 grey image whose bytes are all 9 counts as blank; changing the last byte to 10
    // makes it non-empty.
    ASSERT_TRUE(image->Allocate(3, 3, TOVPixelFormat::ov8g));
    for (int32_t y = 0; y < 3; ++y)
        std::fill_n(image->GetScanLine(y), 3, 9);
    image->SetModified(false);
    EXPECT_TRUE(view.IsEmpty()) << "every byte alike: blank";
    image->GetScanLine(2)[2] = 10;
    EXPECT_FALSE(view.IsEmpty());
}

TEST(ViewImage, ClearAllLeavesOnlyAFreshBackgroundLayer) {
    TTestView view(nullptr); // two layers: the background and the probe
    ASSERT_EQ(view.GetLayersCount(), 2);
    // Making the probe current shows that the current image follows the current layer.
    view.SetLayersCurrent(1);
    EXPECT_EQ(view.GetCurrentImage(), view.GetLayer(1)->GetBitmap());
    // Layer 0 is hidden so the test can show that ClearAll resets its properties, not only removes
    // the layers above it.
    view.GetLayer(0)->SetVisible(false);
    view.ClearAll();
    EXPECT_EQ(view.GetLayersCount(), 1);
    EXPECT_EQ(view.GetLayersCurrent(), 0);
    EXPECT_TRUE(view.GetLayer(0)->GetVisible()) << "layer 0 back to its defaults";
    EXPECT_TRUE(view.GetLayer(0)->GetLocked());
    EXPECT_FALSE(view.GetLayer(0)->GetVisibleBox());
    EXPECT_TRUE(view.GetCurrentImage()->IsSize(1, 1));
    // ClearAll leaves the update lock at zero.
    EXPECT_EQ(view.GetLockUpdate(), 0);
}

TEST(ViewInput, TheMouseReachesAVeryWideViewWithItsWholeCoordinates) {
    using test::TNativeMouse;
    TForm form(nullptr);
    // The view is 40000 wide, above 32767, the top of a signed 16-bit value, so a coordinate kept
    // in 16 bits would wrap.
    form.SetClientWidth(40010);
    form.SetClientHeight(110);
    auto* view = new TOvraluxView(&form);
    // With no border and no scroll bars, the client width equals the bounds width, as the ASSERT
    // below checks.
    view->SetBorderStyle(TBorderStyle::bsNone);
    view->SetScrollBars(TScrollStyle::ssNone);
    view->SetBounds(0, 0, 40000, 100);
    view->SetParent(&form);
    form.Show();
    Pump();
    ASSERT_EQ(view->GetClientWidth(), 40000);
    // Each entry records the event kind and its coordinates, and the defaulted == lets whole
    // vectors be compared.
    struct TSeen {
        char Kind;
        int32_t X, Y;
        bool operator==(const TSeen&) const = default;
    };
    std::vector<TSeen> seen;
    view->SetOnMouseDown(
        [&](TObject* aSender, TMouseButton aButton, TShiftState aShift, int32_t X, int32_t Y) {
            EXPECT_EQ(aSender, view);
            EXPECT_EQ(aButton, TMouseButton::mbLeft);
            EXPECT_TRUE(aShift.Contains(TShiftStateItem::ssLeft));
            seen.push_back({'d', X, Y});
        });
    view->SetOnMouseMove([&](TObject*, TShiftState, int32_t X, int32_t Y) { seen.push_back({'m', X, Y}); });
    view->SetOnMouseUp([&](TObject*, TMouseButton, TShiftState, int32_t X, int32_t Y) {
        seen.push_back({'u', X, Y});
    });
    test::SendNativeMouse(*view, TNativeMouse::Press, 35000, 60);
    // Dragged beyond the left and top edges, as a grabbed mouse on another screen reports it.
    test::SendNativeMouse(*view, TNativeMouse::Move, -40000, -3);
    // The release comes at the last client pixel, 39999 by 99.
    test::SendNativeMouse(*view, TNativeMouse::Release, 39999, 99);
    // All three events arrive in order with their coordinates unchanged, the negative ones
    // included.
    EXPECT_EQ(seen, (std::vector<TSeen>{{'d', 35000, 60}, {'m', -40000, -3}, {'u', 39999, 99}}));

    TPoint wheelAt;
    view->SetOnMouseWheel([&](TObject*, TShiftState, int, TPoint aMousePos, bool& aHandled) {
        // The wheel handler is given a screen position, and converting it back must give the
        // client point that was sent.
        wheelAt = view->ScreenToClient(aMousePos);
        aHandled = true;
    });
    test::SendNativeWheel(*view, -120, 35000, 60);
    EXPECT_EQ(wheelAt, Point(35000, 60));
}
