// A stand-in for systemd-logind on a private bus: owns org.freedesktop.login1, writes one line
// per call it receives to the record file before it answers, and answers the errors it is told.
//
//   shutdown-fake-logind --record FILE [--fail MEMBER=ERROR-NAME]... [--block-inhibited LIST]
//
// Lines: "<interface's last part>.<member> <arguments>", then " path=<path>" for a session
// and " interactive" when the caller allowed interactive authorization. Prints "ready" once
// the name is owned.
#include <dbus/dbus.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

// Filled once by main and then handed by address to the message filter, so one set of options
// governs the whole run. Failures are keyed by member alone, without interface or path, and naming
// a member twice keeps the last error.
struct Options {
    std::string record;
    std::map<std::string, std::string> failures;
    std::string blockInhibited;
};

// Each argument is written with a space before it, so a lone 16 comes out as " 16", and a call
// without arguments adds nothing because the iterator then fails to initialise. A type other than
// the three below becomes "?", which keeps its place in the line.
std::string describeArguments(DBusMessage* message)
{
    std::string text;
    DBusMessageIter it;
    if (!dbus_message_iter_init(message, &it))
        return text;
    do {
        text += ' ';
        switch (dbus_message_iter_get_arg_type(&it)) {
        case DBUS_TYPE_BOOLEAN: {
            dbus_bool_t b = FALSE;
            dbus_message_iter_get_basic(&it, &b);
            text += b ? "true" : "false";
            break;
        }
        case DBUS_TYPE_UINT64: {
            dbus_uint64_t n = 0;
            dbus_message_iter_get_basic(&it, &n);
            text += std::to_string(n);
            break;
        }
        case DBUS_TYPE_STRING: {
            const char* s = nullptr;
            dbus_message_iter_get_basic(&it, &s);
            text += s;
            break;
        }
        default:
            text += '?';
            break;
        }
    } while (dbus_message_iter_next(&it));
    return text;
}

void record(const Options& options, DBusMessage* message)
{
    const char* interface = dbus_message_get_interface(message);
    std::string line = interface ? interface : "";
    const size_t dot = line.rfind('.');
    // Cuts org.freedesktop.login1.Manager down to Manager. Without an interface, which D-Bus
    // permits in a call, the line begins with the dot.
    line = (dot == std::string::npos ? line : line.substr(dot + 1)) + '.' + dbus_message_get_member(message);
    line += describeArguments(message);
    if (std::strcmp(dbus_message_get_path(message), "/org/freedesktop/login1") != 0)
        line += std::string(" path=") + dbus_message_get_path(message);
    if (dbus_message_get_allow_interactive_authorization(message))
        line += " interactive";
    // Opened and closed for each call, so the line has left this process's buffer before the
    // caller gets its reply and can read the file.
    if (FILE* f = std::fopen(options.record.c_str(), "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

// The signature each method of logind takes, by member.
const char* signatureOf(const std::string& member)
{
    // An empty signature means a known method without arguments, while nullptr means an unknown
    // member; answer treats the two differently.
    static const std::map<std::string, const char*> kSignatures = {
        {"PowerOff", "b"},          {"Reboot", "b"},          {"Halt", "b"},
        {"PowerOffWithFlags", "t"}, {"RebootWithFlags", "t"}, {"HaltWithFlags", "t"},
        {"Get", "ss"},              {"Terminate", ""},
    };
    const auto it = kSignatures.find(member);
    return it == kSignatures.end() ? nullptr : it->second;
}

// Chooses one reply by testing in a fixed order: a configured failure, an unknown member, a wrong
// signature, then success. The failure comes first, so --fail works even for a member the
// signature table lacks.
DBusHandlerResult answer(DBusConnection* bus, DBusMessage* message, void* data)
{
    const Options& options = *static_cast<const Options*>(data);
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    record(options, message);
    const std::string member = dbus_message_get_member(message);
    const char* signature = signatureOf(member);
    DBusMessage* reply = nullptr;
    if (const auto failure = options.failures.find(member); failure != options.failures.end())
        reply = dbus_message_new_error(message, failure->second.c_str(), "refused by the fake logind");
    else if (!signature)
        reply = dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, member.c_str());
    else if (!dbus_message_has_signature(message, signature))
        reply = dbus_message_new_error(message, DBUS_ERROR_INVALID_ARGS, "wrong signature");
    else if (member == "Get") {
        // Properties.Get returns a variant, here a string holding the block list whichever
        // property was asked for. libdbus takes the address of the char pointer, hence the local
        // variable.
        reply = dbus_message_new_method_return(message);
        DBusMessageIter it;
        DBusMessageIter variant;
        const char* value = options.blockInhibited.c_str();
        dbus_message_iter_init_append(reply, &it);
        dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "s", &variant);
        dbus_message_iter_append_basic(&variant, DBUS_TYPE_STRING, &value);
        dbus_message_iter_close_container(&it, &variant);
    } else
        reply = dbus_message_new_method_return(message);
    // Flushing writes the queued reply out before the filter returns; the queue holds its own
    // reference, so ours is dropped afterwards.
    dbus_connection_send(bus, reply, nullptr);
    dbus_connection_flush(bus);
    dbus_message_unref(reply);
    return DBUS_HANDLER_RESULT_HANDLED;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--record")
            options.record = value;
        else if (option == "--block-inhibited")
            options.blockInhibited = value;
        else if (option == "--fail" && value.find('=') != std::string::npos)
            options.failures[value.substr(0, value.find('='))] = value.substr(value.find('=') + 1);
        else {
            std::fprintf(stderr, "shutdown-fake-logind: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    if (!address || options.record.empty()) {
        std::fprintf(stderr, "shutdown-fake-logind: needs DBUS_SYSTEM_BUS_ADDRESS and --record\n");
        return 2;
    }
    DBusError error;
    dbus_error_init(&error);
    // Opening a private connection does not register it, so registration must succeed before the
    // name can be requested. Should another owner hold the name, the error stays unset and the
    // fallback text is printed.
    DBusConnection* bus = dbus_connection_open_private(address, &error);
    if (!bus || !dbus_bus_register(bus, &error) ||
        dbus_bus_request_name(bus, "org.freedesktop.login1", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        std::fprintf(stderr, "shutdown-fake-logind: %s\n", error.message ? error.message : "name not owned");
        return 1;
    }
    dbus_connection_set_exit_on_disconnect(bus, FALSE);
    // The filter is in place before "ready" goes out, so the first call of a test finds it.
    dbus_connection_add_filter(bus, answer, &options, nullptr);
    std::printf("ready\n");
    // Standard output into a pipe is buffered, so without the flush the waiting test would not see
    // the line.
    std::fflush(stdout);
    while (dbus_connection_read_write_dispatch(bus, -1)) {
    }
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
    return 0;
}
