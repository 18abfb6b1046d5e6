#include "libs/shutdown/Tesmoor.h"

#include <dbus/dbus.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

// The exit flags the four exports hand to one routine.
constexpr unsigned EWX_LOGOFF = 0;
constexpr unsigned EWX_SHUTDOWN = 1;
constexpr unsigned EWX_REBOOT = 2;
constexpr unsigned EWX_FORCE = 4;
constexpr unsigned EWX_POWEROFF = 8;

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
// logind's name for the caller's own session (or, outside one, the user's display session).
constexpr const char* kOwnSessionPath = "/org/freedesktop/login1/session/auto";
constexpr const char* kSession = "org.freedesktop.login1.Session";
constexpr const char* kDefaultSystemBus = "unix:path=/var/run/dbus/system_bus_socket";

// Flags of logind's *WithFlags methods. Without a flag, logind lets root past every inhibitor
// lock; with "root check" root is held by them like everyone else. "Skip" (newer logind) passes
// block locks where polkit grants the "...-ignore-inhibit" action; older logind refuses the flag
// as an invalid argument and then takes the plain method, which already does that.
constexpr dbus_uint64_t SD_LOGIND_ROOT_CHECK_INHIBITORS = 1u << 0;
constexpr dbus_uint64_t SD_LOGIND_SKIP_INHIBITORS = 1u << 4;

constexpr int kReplyTimeoutMs = 10000;

struct ErrorHolder {
    DBusError e;
    ErrorHolder() { dbus_error_init(&e); }
    ~ErrorHolder() { dbus_error_free(&e); }
    ErrorHolder(const ErrorHolder&) = delete;
    ErrorHolder& operator=(const ErrorHolder&) = delete;
    bool is(const char* name) const { return dbus_error_has_name(&e, name); }
};

struct MessageUnref {
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// A connection of this call alone: the library keeps nothing between calls.
struct ConnectionClose {
    void operator()(DBusConnection* c) const
    {
        dbus_connection_close(c);
        dbus_connection_unref(c);
    }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionClose>;

int32_t codeOf(const DBusError& error)
{
    const std::string_view name = error.name ? error.name : "";
    struct Entry {
        std::string_view name;
        int32_t code;
    };
    static constexpr Entry kCodes[] = {
        {DBUS_ERROR_NO_MEMORY, TM_ERROR_NOT_ENOUGH_MEMORY},
        {DBUS_ERROR_SERVICE_UNKNOWN, TM_ERROR_SERVICE_NOT_ACTIVE},
        {DBUS_ERROR_NAME_HAS_NO_OWNER, TM_ERROR_SERVICE_NOT_ACTIVE},
        {DBUS_ERROR_NO_SERVER, TM_ERROR_SERVICE_NOT_ACTIVE},
        {DBUS_ERROR_DISCONNECTED, TM_ERROR_SERVICE_NOT_ACTIVE},
        {DBUS_ERROR_FILE_NOT_FOUND, TM_ERROR_SERVICE_NOT_ACTIVE},
        {DBUS_ERROR_ACCESS_DENIED, TM_ERROR_PRIVILEGE_NOT_HELD},
        {DBUS_ERROR_AUTH_FAILED, TM_ERROR_PRIVILEGE_NOT_HELD},
        {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", TM_ERROR_PRIVILEGE_NOT_HELD},
        {"org.freedesktop.login1.BlockedByInhibitorLock", TM_ERROR_BUSY},
        {"org.freedesktop.login1.OperationInProgress", TM_ERROR_SHUTDOWN_IN_PROGRESS},
        {"org.freedesktop.login1.NoSuchSession", TM_ERROR_NO_SUCH_LOGON_SESSION},
        {"org.freedesktop.login1.NoSessionForPID", TM_ERROR_NO_SUCH_LOGON_SESSION},
        {DBUS_ERROR_NO_REPLY, TM_ERROR_TIMEOUT},
        {DBUS_ERROR_TIMEOUT, TM_ERROR_TIMEOUT},
        {DBUS_ERROR_TIMED_OUT, TM_ERROR_TIMEOUT},
    };
    for (const Entry& entry : kCodes)
        if (name == entry.name)
            return entry.code;
    if (name.starts_with("org.freedesktop.DBus.Error.Spawn."))
        return TM_ERROR_SERVICE_NOT_ACTIVE;
    return TM_ERROR_FUNCTION_FAILED;
}

// Sends a call and waits for its answer; 0 and the reply, or the failure's code (the D-Bus
// error stays in `error`).
int32_t call(DBusConnection* bus, DBusMessage* request, ErrorHolder& error, Message* reply = nullptr)
{
    // Never a polkit password dialog: the program is ending, nobody is there to answer it.
    dbus_message_set_allow_interactive_authorization(request, FALSE);
    DBusMessage* answer = dbus_connection_send_with_reply_and_block(bus, request, kReplyTimeoutMs, &error.e);
    if (!answer)
        return dbus_error_is_set(&error.e) ? codeOf(error.e) : TM_ERROR_FUNCTION_FAILED;
    if (reply)
        reply->reset(answer);
    else
        dbus_message_unref(answer);
    return 0;
}

Message methodCall(const char* path, const char* interface, const char* member)
{
    return Message(dbus_message_new_method_call(kLogind, path, interface, member));
}

// The colon-separated list of what programs block, as logind's BlockInhibited tells it.
int32_t blockInhibited(DBusConnection* bus, bool& shutdownBlocked)
{
    shutdownBlocked = false;
    const Message request = methodCall(kManagerPath, DBUS_INTERFACE_PROPERTIES, "Get");
    const char* interface = kManager;
    const char* property = "BlockInhibited";
    if (!request || !dbus_message_append_args(request.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING,
                                              &property, DBUS_TYPE_INVALID))
        return TM_ERROR_NOT_ENOUGH_MEMORY;
    ErrorHolder error;
    Message reply;
    if (const int32_t code = call(bus, request.get(), error, &reply))
        return code;
    DBusMessageIter top;
    DBusMessageIter variant;
    if (!dbus_message_iter_init(reply.get(), &top) || dbus_message_iter_get_arg_type(&top) != DBUS_TYPE_VARIANT)
        return TM_ERROR_FUNCTION_FAILED;
    dbus_message_iter_recurse(&top, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_STRING)
        return TM_ERROR_FUNCTION_FAILED;
    const char* list = nullptr;
    dbus_message_iter_get_basic(&variant, &list);
    std::string_view rest = list ? list : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        if (rest.substr(0, colon) == "shutdown")
            shutdownBlocked = true;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return 0;
}

int32_t endSession(DBusConnection* bus)
{
    const Message request = methodCall(kOwnSessionPath, kSession, "Terminate");
    if (!request)
        return TM_ERROR_NOT_ENOUGH_MEMORY;
    ErrorHolder error;
    return call(bus, request.get(), error);
}

// `verb` is logind's name of the action: "PowerOff", "Reboot" or "Halt".
int32_t endSystem(DBusConnection* bus, const char* verb, bool force)
{
    if (!force) {
        bool blocked = false;
        if (const int32_t code = blockInhibited(bus, blocked))
            return code;
        if (blocked)
            return TM_ERROR_BUSY;
    }

    char withFlags[32];
    std::snprintf(withFlags, sizeof withFlags, "%sWithFlags", verb);
    const Message request = methodCall(kManagerPath, kManager, withFlags);
    const dbus_uint64_t flags = force ? SD_LOGIND_SKIP_INHIBITORS : SD_LOGIND_ROOT_CHECK_INHIBITORS;
    if (!request || !dbus_message_append_args(request.get(), DBUS_TYPE_UINT64, &flags, DBUS_TYPE_INVALID))
        return TM_ERROR_NOT_ENOUGH_MEMORY;
    ErrorHolder error;
    const int32_t code = call(bus, request.get(), error);
    if (code == 0 || !(error.is(DBUS_ERROR_UNKNOWN_METHOD) || error.is(DBUS_ERROR_INVALID_ARGS)))
        return code;

    // A logind without these flags (or without the method): the plain call, not interactive.
    const Message plain = methodCall(kManagerPath, kManager, verb);
    const dbus_bool_t interactive = FALSE;
    if (!plain || !dbus_message_append_args(plain.get(), DBUS_TYPE_BOOLEAN, &interactive, DBUS_TYPE_INVALID))
        return TM_ERROR_NOT_ENOUGH_MEMORY;
    ErrorHolder plainError;
    return call(bus, plain.get(), plainError);
}

int32_t tmExitWindows(unsigned flags)
{
    const char* env = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    const char* address = env && *env ? env : kDefaultSystemBus;
    ErrorHolder error;
    const Connection bus(dbus_connection_open_private(address, &error.e));
    if (!bus)
        return TM_ERROR_SERVICE_NOT_ACTIVE;
    // A bus that goes away must not end the program that asked.
    dbus_connection_set_exit_on_disconnect(bus.get(), FALSE);
    if (!dbus_bus_register(bus.get(), &error.e))
        return TM_ERROR_SERVICE_NOT_ACTIVE;

    const bool force = (flags & EWX_FORCE) != 0;
    switch (flags & ~EWX_FORCE) {
    case EWX_LOGOFF: return endSession(bus.get());
    case EWX_SHUTDOWN: return endSystem(bus.get(), "Halt", force);
    case EWX_REBOOT: return endSystem(bus.get(), "Reboot", force);
    case EWX_POWEROFF: return endSystem(bus.get(), "PowerOff", force);
    default: return TM_ERROR_FUNCTION_FAILED;
    }
}

unsigned withForce(unsigned flags, int32_t force)
{
    return force != 0 ? flags | EWX_FORCE : flags;
}

}  // namespace

extern "C" {

int32_t tmLogoff(int32_t force)
{
    return tmExitWindows(withForce(EWX_LOGOFF, force));
}

int32_t tmReboot(int32_t force)
{
    return tmExitWindows(withForce(EWX_REBOOT, force));
}

int32_t tmShutdown(int32_t force)
{
    return tmExitWindows(withForce(EWX_SHUTDOWN, force));
}

int32_t tmPoweroff(int32_t force)
{
    return tmExitWindows(withForce(EWX_POWEROFF, force));
}

}  // extern "C"
