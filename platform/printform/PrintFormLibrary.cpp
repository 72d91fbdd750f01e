/*
 * Loads the configured print-form library on demand, keeps one QLibrary in a static, and calls its
 * two entries with their texts passed as UTF-16. Every call reads the setting afresh. A changed
 * path loads the new library and replaces the stored QLibrary object. Each entry is resolved again
 * on every call, and any failure to configure, load or resolve becomes a KogError before the entry
 * runs.
 */
#include "platform/printform/PrintFormLibrary.h"
#include "platform/KogError.h"
#include "platform/printform/PrintFormAbi.h"
#include "platform/settings/Settings.h"

#include <QLibrary>
#include <memory>

namespace {
struct Loaded {
    QString path;
    std::unique_ptr<QLibrary> lib;
};

Loaded& loaded()
{
    static Loaded l;
    return l;
}

QLibrary& library()
{
    // Read on each call, so a changed setting takes effect without a restart.
    const QString path = Settings::get().printFormLibrary;
    if (path.isEmpty())
        throw KogError("No print-form library is configured (setting printform_library).");
    Loaded& l = loaded();
    // A library that fails to load is never stored, so the next call tries it again.
    if (!l.lib || l.path != path) {
        auto lib = std::make_unique<QLibrary>(path);
        if (!lib->load())
            throw KogError(QString("The print-form library %1 cannot be loaded: %2").arg(path, lib->errorString()));
        l.lib = std::move(lib);
        l.path = path;
    }
    return *l.lib;
}

template <typename Fn>
Fn entry(const char* name)
{
    QLibrary& lib = library();
    // The cast trusts that the export has the signature declared in PrintFormAbi.h; nothing checks
    // it.
    auto fn = reinterpret_cast<Fn>(lib.resolve(name));
    if (!fn)
        throw KogError(QString("The print-form library %1 has no function %2.").arg(lib.fileName(), name));
    return fn;
}
} // namespace

namespace PrintFormLibrary {

bool DllPrintForm(const QString& DatabaseName, const QString& LayoutFile, const QString& UserCode,
                  const QString& DocumentNo, int Mode, int Flag)
{
    const auto fn = entry<TDllPrintForm>("DllPrintForm");
    // utf16() gives a null-terminated buffer owned by each QString argument, and those arguments
    // outlive the call.
    return fn(reinterpret_cast<const char16_t*>(DatabaseName.utf16()),
              reinterpret_cast<const char16_t*>(LayoutFile.utf16()),
              reinterpret_cast<const char16_t*>(UserCode.utf16()),
              reinterpret_cast<const char16_t*>(DocumentNo.utf16()), int32_t(Mode), int32_t(Flag));
}

bool DllDesignForm(const QString& DatabaseName, const QString& LayoutFile)
{
    const auto fn = entry<TDllDesignForm>("DllDesignForm");
    return fn(reinterpret_cast<const char16_t*>(DatabaseName.utf16()),
              reinterpret_cast<const char16_t*>(LayoutFile.utf16()));
}

} // namespace PrintFormLibrary
