/*
 * Lets tests follow GPU work as text: the asset creates an object that appends its handle, upload
 * and unload steps to a vector owned by the test. Setting a value only requests an upload, and the
 * value is read when Load runs, so the log shows what the upload saw. Separately, the recorder
 * listens on a dispatcher and keeps deliveries in order. The log is held by raw pointer and must
 * outlive the assets and their GPU objects.
 */
#ifndef HARDWAREASSETTESTSUPPORT_H
#define HARDWAREASSETTESTSUPPORT_H

#include <atomic>
#include <string>
#include <vector>

#include "asset/VuAssetHardware.h"
#include "event/VuEventDispatcher.h"
#include "renderer/VuBufferObject.h"
#include "renderer/VuGPUEvent.h"
#include "support/VuTestDispatcherListener.h"

// A GPU object that writes every operation into a log, with the asset
// content it saw on Load, and moves through the statuses as a GL object does.
class RecordingGPUObject : public CVUBufferObject
{
public:
    explicit RecordingGPUObject(std::vector<std::string>* log) : m_pLog(log), m_handle(0) {}

    bool Load(const CVUSharedPtr<CVUAssetHardware>& asset) override;
    void Unload() override { m_pLog->push_back("unload"); }
    void Use() const override {}
    void Generate() override
    {
        // One counter serves all instances and numbers are not reused, so they depend on what ran
        // earlier in the process. Zero means no handle.
        m_handle = ++s_nextHandle;
        m_pLog->push_back("generate " + std::to_string(m_handle));
        SetStatus(VU_GPU_OBJECT_STATUS_HANDLE);
    }
    void Free() override
    {
        // Logged before the reset, so the entry names the handle being given up, not 0.
        m_pLog->push_back("free " + std::to_string(m_handle));
        m_handle = 0;
        SetStatus(VU_GPU_OBJECT_STATUS_NO_HANDLE);
    }
    void InvalidateHandle() override
    {
        m_pLog->push_back("invalidate " + std::to_string(m_handle));
        m_handle = 0;
        SetStatus(VU_GPU_OBJECT_STATUS_NO_HANDLE);
    }
    void ForceStatus(VU_GPU_OBJECT_STATUS status) { SetStatus(status); }

private:
    std::vector<std::string>* m_pLog;
    int m_handle;
    static int s_nextHandle;
};

// A GPU-backed asset kind with one value; every change requests an upload.
class TestHardwareAsset : public CVUAssetHardware
{
    VU_DECLARE_RTTI(TestHardwareAsset, CVUAssetHardware, VU_RTTI_NON_INSTANTIABLE)

public:
    explicit TestHardwareAsset(std::vector<std::string>* log, bool failCreate = false)
        : m_pLog(log), m_bFailCreate(failCreate), m_value(0)
    {
    }

    void SetValue(int value)
    {
        // Stored before the request, so an upload that follows it reads the new value.
        m_value.store(value);
        RequestHardwareLoad();
    }
    int GetValue() const { return m_value.load(); }

    // The unchecked cast holds because CreateGPUObject makes no other kind of object.
    RecordingGPUObject* GetRecordingObject() const { return static_cast<RecordingGPUObject*>(GetGPUObject().Get()); }

protected:
    CVUSharedPtr<IVUGPUObject> CreateGPUObject() const override
    {
        if (m_bFailCreate)
        {
            return CVUSharedPtr<IVUGPUObject>();
        }
        return CVUSharedPtr<IVUGPUObject>(new RecordingGPUObject(m_pLog));
    }

private:
    std::vector<std::string>* m_pLog;
    bool m_bFailCreate;
    std::atomic<int> m_value;
};

// Notes the kind and GPU object of every event the draw dispatcher delivers.
class DeliveryRecorder : public CVUTestDispatcherListener
{
public:
    struct Delivery
    {
        VU_EVENT_TYPE type;
        // Kept for comparing identity only; it does not keep the object alive.
        const IVUGPUObject* object;
    };

    explicit DeliveryRecorder(const CVUSharedPtr<CVUEventDispatcher>& dispatcher) : m_pDispatcher(dispatcher)
    {
        m_pDispatcher->RegisterEventDispatcherListener(this);
    }
    ~DeliveryRecorder() override { m_pDispatcher->UnregisterEventDispatcherListener(this); }

    std::vector<Delivery> deliveries;

    void OnEventDispatchStarted(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event) override
    {
        // Events of other kinds are recorded too, with a null object, so the number of deliveries
        // covers them as well.
        CVUGPUEvent* gpu = dynamic_cast<CVUGPUEvent*>(event);
        deliveries.push_back({event->GetType(), gpu != nullptr ? gpu->GetGPUObject().Get() : nullptr});
    }

private:
    // Shared ownership keeps the dispatcher alive until the destructor has unregistered.
    CVUSharedPtr<CVUEventDispatcher> m_pDispatcher;
};

#endif
