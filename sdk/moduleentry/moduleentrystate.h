#pragma once

// The counting rules shared by every platform's module entry and exit: the
// first entry keeps the module handle and runs the initialisers, the last exit
// runs the terminators and releases the bundle references the entries retained.
// Bundle references go through a small seam so the rules are tested with a fake.

#include <vector>

namespace kv
{

class BundleReferences
{
  public:
    virtual ~BundleReferences() = default;
    virtual void retain(void* bundle) = 0;
    virtual void release(void* bundle) = 0;
};

// Handles that stay valid for as long as the host keeps the module loaded (the host's dlopen
// handle, a DLL's own HMODULE): there is nothing to retain or release.
class UnheldHandles : public BundleReferences
{
  public:
    void retain(void*) override {}
    void release(void*) override {}
};

class ModuleEntryState
{
  public:
    using Hook = bool (*)();

    ModuleEntryState(BundleReferences& refs, Hook initialize, Hook terminate)
        : refs(refs), initialize(initialize), terminate(terminate)
    {
    }

    // A null bundle is accepted and not counted. A first entry whose initialisation
    // fails (or throws) answers false and leaves everything as it was.
    bool enter(void* bundle) noexcept;
    // More exits than entries answer false and leave the counter at zero, so a
    // later entry initialises the module again.
    bool exit() noexcept;

    void* moduleHandle() const { return handle; }
    int entryCount() const { return counter; }

  private:
    BundleReferences& refs;
    Hook initialize;
    Hook terminate;
    int counter = 0;
    void* handle = nullptr;
    std::vector<void*> held;
};

} // namespace kv
