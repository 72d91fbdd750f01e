#pragma once
#include <QPointer>
#include <initializer_list>
#include <vector>

class TDataSet;

// The controls of one or more data sets held still for a span
// (TDataSet::DisableControls), so that a walk or a run of changes is shown
// once, at its end. Holds count with every other hold on the same data sets.
//
// Release gives the controls back, the last data set first, and reports an
// error a listener raised then (after every data set was given back). End a
// span that went well with it; the destructor gives back what is still held
// without ever throwing, so that the error unwinding the span is the one
// reported. A hold may be moved to outlive its span; a data set gone before
// its hold ends is passed over.
//
//     TControlsHeld held(*QDt);
//     ... walk the lines ...
//     held.Release();
class TControlsHeld {
public:
    TControlsHeld() = default; // holds nothing
    explicit TControlsHeld(TDataSet& ds);
    explicit TControlsHeld(std::initializer_list<TDataSet*> sets);
    ~TControlsHeld();
    TControlsHeld(TControlsHeld&& other) noexcept;
    TControlsHeld& operator=(TControlsHeld&& other) noexcept; // what this held is given back first
    TControlsHeld(const TControlsHeld&) = delete;
    TControlsHeld& operator=(const TControlsHeld&) = delete;

    void Release();
    bool Held() const { return !m_sets.empty(); }

private:
    void ReleaseQuietly() noexcept;
    std::vector<QPointer<TDataSet>> m_sets;
};
