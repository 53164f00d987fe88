// The job queue: work taken off the user interface (closing windows that hold connections,
// freeing objects the interface may still refer to). One worker thread runs the tasks one at a
// time, first in first out; each task then completes on the main thread before the next starts.
//
// A task is built whole and then queued (KLR_QueueTask); the queue owns it from then on and frees
// it after it ran. Execute and AfterExecute run on the worker and must not touch widgets;
// SyncAfterExecute runs on the main thread and is told about an error of the worker part.
// The main thread must keep processing events while it waits for the queue (KLR_DrainJobQueue).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <QtCore/QString>

#include "uKLR_DBEvents.h"
#include "uKLR_Interface.h"
#include "uKLR_Object.h"

class QThread;
class TKLR_Connection;
class TKLR_Statement;
class TKLR_Transaction;
class TJobQueue;

// Runs `f` on the application's main thread and waits for it; calls it directly when already
// there or when there is no application object. An exception of `f` reaches the caller.
void KLR_SyncOnMainThread(const std::function<void()>& f);

class TJobTask : public TObject {
public:
    TJobTask() = default;
    ~TJobTask() override = default;

    // The work, on the worker thread
    virtual void Execute() {}
    // On the worker thread after Execute succeeded
    virtual void AfterExecute() {}
    // On the main thread after the worker part, whether it succeeded or not (see Failed)
    virtual void SyncAfterExecute() {}

    // The worker part raised; its message
    bool Failed() const { return m_failed; }
    const QString& ErrorMessage() const { return m_errorMessage; }

private:
    friend class TJobQueue;
    bool m_failed = false;
    QString m_errorMessage;
};

// A task with database access of its own. A thread-safe connection is used directly and never
// freed; otherwise the task works on a clone it connects and frees.
class TJobQueryTask : public TJobTask {
public:
    explicit TJobQueryTask(TKLR_Connection* connection);
    // Frees the statement and the transaction, and the working connection when it is a clone
    ~TJobQueryTask() override;

    // Prepares the working connection, a statement and a transaction bound together; subclasses
    // call it at the start of Execute. Raises what cloning or connecting raises.
    void CreateDBConnection();

    TKLR_Connection* GivenConnection() const { return m_connection; }
    TKLR_Connection* WorkingConnection() const { return m_workConnection; }
    TKLR_Statement* Statement() const { return m_statement; }
    TKLR_Transaction* Transaction() const { return m_transaction; }

private:
    TKLR_Connection* m_connection;
    TKLR_Connection* m_workConnection = nullptr;
    bool m_ownsConnection = false;
    TKLR_Statement* m_statement = nullptr;
    TKLR_Transaction* m_transaction = nullptr;
};

// Lets go of an object in the background. The task holds a share of it; the object is freed on
// the worker when that share is the last one, or later by whoever still holds one.
class TDestroyObjectJob : public TJobTask {
public:
    explicit TDestroyObjectJob(std::shared_ptr<void> object) : m_object(std::move(object)) {}
    template <class T>
    explicit TDestroyObjectJob(std::unique_ptr<T> object) : m_object(std::shared_ptr<T>(std::move(object))) {}
    void Execute() override { m_object.reset(); }

private:
    std::shared_ptr<void> m_object;
};

// An event object handed around by tasks (the queue itself makes none)
class IJobTaskEvent : public virtual IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{C7E03ED9-C072-4DF8-A6BF-5132EB4AAF4A}");
    virtual TJobTask* GetSender() = 0;
    virtual int GetEventType() = 0;
    virtual IInterface* GetData() = 0;
};

class TJobTaskEvent : public TInterfacedObject, public virtual IJobTaskEvent {
public:
    TJobTaskEvent(TJobTask* sender, int eventType, IInterface* data)
        : m_sender(sender), m_eventType(eventType), m_data(data) {}
    TJobTask* GetSender() override { return m_sender; }
    int GetEventType() override { return m_eventType; }
    IInterface* GetData() override { return m_data.get(); }

private:
    TJobTask* m_sender;
    int m_eventType;
    IPtr<IInterface> m_data;
};

using TTaskNotifyEvent = std::function<void(TJobQueue* sender, TJobTask* task)>;

class TJobQueue {
public:
    // Starts the worker
    TJobQueue();
    // Stops the worker after the task it runs, processing the main thread's events meanwhile;
    // tasks still waiting are freed without running
    ~TJobQueue();
    TJobQueue(const TJobQueue&) = delete;
    TJobQueue& operator=(const TJobQueue&) = delete;

    // Appends the task and takes it over (a task already queued is not added twice); raises
    // OnTaskAdded on the calling thread
    void AddTask(TJobTask* task);
    // Whether a task waits or runs
    bool HasTasks() const;
    // No task waits, runs or is still being freed (what a caller waiting for the queue's work,
    // the tasks' destructors included, asks)
    bool Idle() const;

    // Raised on the calling thread of AddTask
    void SetOnTaskAdded(TTaskNotifyEvent handler);
    // Both raised on the worker thread: their handlers must not touch widgets
    void SetOnAfterExecuteTask(TTaskNotifyEvent handler);
    void SetOnTaskRemoved(TTaskNotifyEvent handler);

private:
    void Run();
    void RunTask(TJobTask* task);
    TTaskNotifyEvent Handler(const TTaskNotifyEvent& which) const;

    mutable std::mutex m_mutex;  // the list and the handlers
    std::vector<TJobTask*> m_tasks;  // the first one runs or runs next
    bool m_running = false;  // a task taken by the worker and not yet freed
    TTaskNotifyEvent m_onTaskAdded, m_onAfterExecuteTask, m_onTaskRemoved;
    std::atomic<bool> m_stop{false};
    QThread* m_worker = nullptr;
};

// The program's queue, made (and its worker started) on first use
TJobQueue* JobQueue();
// Frees the program's queue if it exists
void JobQueueDestroy();
// Processes events until the queue is empty, then frees it (the program's close)
void KLR_DrainJobQueue();

// Builds a task whole and queues it; answers it (owned by the queue: do not touch it afterwards)
template <class T, class... Args>
T* KLR_QueueTask(Args&&... args) {
    auto task = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = task.get();
    JobQueue()->AddTask(task.release());
    return raw;
}
