/*
 * Keeps data sets' controls disabled for the holder's lifetime. Each non-null set is disabled on
 * construction and tracked by QPointer, so a set deleted meanwhile is skipped. Release re-enables
 * in reverse order, carries on past throws and rethrows the first one. The destructor and
 * move-assignment log errors instead of throwing.
 */
#include "platform/db/TControlsHeld.h"
#include "platform/KogError.h"
#include "platform/db/TDataSet.h"

#include <QtGlobal>
#include <exception>
#include <utility>

TControlsHeld::TControlsHeld(TDataSet& ds) : TControlsHeld({&ds}) {}

TControlsHeld::TControlsHeld(std::initializer_list<TDataSet*> sets)
{
    m_sets.reserve(sets.size());
    for (TDataSet* ds : sets) {
        // Null entries are skipped and never held.
        if (!ds)
            continue;
        ds->DisableControls();
        m_sets.emplace_back(ds);
    }
}

TControlsHeld::~TControlsHeld() { ReleaseQuietly(); }

// The moved-from holder is left empty, so its destructor gives nothing back.
TControlsHeld::TControlsHeld(TControlsHeld&& other) noexcept : m_sets(std::exchange(other.m_sets, {})) {}

TControlsHeld& TControlsHeld::operator=(TControlsHeld&& other) noexcept
{
    if (this != &other) {
        ReleaseQuietly();
        m_sets = std::exchange(other.m_sets, {});
    }
    return *this;
}

void TControlsHeld::Release()
{
    // Taken first: a listener that throws never leaves a data set held twice or given back twice.
    const std::vector<QPointer<TDataSet>> sets = std::exchange(m_sets, {});
    std::exception_ptr first;
    // Controls are given back in reverse of the order they were taken.
    for (auto it = sets.rbegin(); it != sets.rend(); ++it) {
        // A QPointer reads null once its data set is deleted.
        if (!*it)
            continue;
        try {
            (*it)->EnableControls();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void TControlsHeld::ReleaseQuietly() noexcept
{
    try {
        Release();
    } catch (const KogError& e) {
        qWarning("controls given back: %s", qUtf8Printable(e.message()));
    } catch (const std::exception& e) {
        qWarning("controls given back: %s", e.what());
    } catch (...) {
        qWarning("controls given back: an unknown error");
    }
}
