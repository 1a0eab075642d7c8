#pragma once

#include <hdf5.h>

// One HDF5 identifier (file, group, dataset, dataspace, type, property list, attribute),
// released when the handle goes. For the readers' and writers' own use: it brings the HDF5
// headers with it.
class Hdf5Handle
{
public:
    Hdf5Handle() = default;
    explicit Hdf5Handle(hid_t id)
        : id(id)
    {
    }
    ~Hdf5Handle() { reset(); }
    Hdf5Handle(Hdf5Handle&& o) noexcept
        : id(o.id)
    {
        o.id = H5I_INVALID_HID;
    }
    Hdf5Handle& operator=(Hdf5Handle&& o) noexcept
    {
        if (this != &o) {
            reset();
            id = o.id;
            o.id = H5I_INVALID_HID;
        }
        return *this;
    }
    Hdf5Handle(const Hdf5Handle&) = delete;
    Hdf5Handle& operator=(const Hdf5Handle&) = delete;

    bool valid() const { return id >= 0; }
    operator hid_t() const { return id; }
    // Gives the identifier up without closing it: it was closed otherwise.
    void release() { id = H5I_INVALID_HID; }
    void reset()
    {
        if (id >= 0)
            H5Idec_ref(id);
        id = H5I_INVALID_HID;
    }

    // While one lives, HDF5 prints no error stacks: the readers and writers say what went
    // wrong themselves.
    class Quiet
    {
    public:
        Quiet() noexcept
        {
            H5Eget_auto2(H5E_DEFAULT, &func, &data);
            H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
        }
        ~Quiet() { H5Eset_auto2(H5E_DEFAULT, func, data); }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        H5E_auto2_t func = nullptr;
        void* data = nullptr;
    };

private:
    hid_t id = H5I_INVALID_HID;
};
