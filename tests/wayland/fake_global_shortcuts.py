#!/usr/bin/env python3
"""A desktop portal with only GlobalShortcuts, for tests on a private bus.

It owns org.freedesktop.portal.Desktop and answers as the portal does:
CreateSession and BindShortcuts return a Request whose Response follows,
a session can be closed, and every shortcut asked for is bound with its
preferred trigger. Anything else is unknown here (of ScreenCast, all but
the AvailableSourceTypes below). A test
drives it through org.tamrow.test.FakeShortcuts on the same object:
Bound() lists the open session's shortcuts as (id, trigger, description),
Activate(id) sends Activated for it, as a key press on the desktop would;
after HoldVersion() the GlobalShortcuts version is not answered until
ReleaseVersion() (HeldVersionAsks() counts the askers waiting), as a slow
portal's. The ScreenCast AvailableSourceTypes is unknown until
HoldSourceTypes(): its reads then wait until ReleaseSourceTypes(types)
answers them, and later ones, with `types` (HeldSourceTypeAsks() counts the
readers waiting).
"""
import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
SCREENCAST = "org.freedesktop.portal.ScreenCast"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
TEST = "org.tamrow.test.FakeShortcuts"


def sender_part(sender):
    return sender[1:].replace(".", "_")


class Request(dbus.service.Object):
    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, code, results):
        pass


class Session(dbus.service.Object):
    def __init__(self, bus, path, portal):
        super().__init__(bus, path)
        self.portal = portal
        self.path = path

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        self.portal.sessions.pop(self.path, None)
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.sessions = {}  # path -> list of (id, trigger, description)
        self.holding = False  # the version's askers wait for ReleaseVersion
        self.held = []
        self.source_types = None  # None: unknown; else answered at once
        self.holding_types = False
        self.held_types = []

    def respond(self, sender, token, results):
        path = "%s/request/%s/%s" % (PATH, sender_part(sender), token)
        request = Request(self.bus, path)

        def send():
            request.Response(dbus.UInt32(0), dbus.Dictionary(results, signature="sv"))
            request.remove_from_connection()
            return False

        GLib.idle_add(send)
        return dbus.ObjectPath(path)

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        path = "%s/session/%s/%s" % (PATH, sender_part(sender), options["session_handle_token"])
        Session(self.bus, path, self)
        self.sessions[path] = []
        return self.respond(sender, options["handle_token"], {"session_handle": dbus.ObjectPath(path)})

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o", sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
        bound = []
        answer = []
        for shortcut_id, properties in shortcuts:
            trigger = str(properties.get("preferred_trigger", ""))
            bound.append((str(shortcut_id), trigger, str(properties.get("description", ""))))
            answer.append(dbus.Struct((shortcut_id, dbus.Dictionary(
                {"description": properties.get("description", ""), "trigger_description": trigger},
                signature="sv"))))
        self.sessions[str(session)] = bound
        return self.respond(sender, options["handle_token"],
                            {"shortcuts": dbus.Array(answer, signature="(sa{sv})")})

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass

    @dbus.service.method(TEST, in_signature="", out_signature="a(sss)")
    def Bound(self):
        return [shortcut for shortcuts in self.sessions.values() for shortcut in shortcuts]

    @dbus.service.method(TEST, in_signature="s", out_signature="b")
    def Activate(self, shortcut_id):
        for path, shortcuts in self.sessions.items():
            if any(s[0] == shortcut_id for s in shortcuts):
                self.Activated(dbus.ObjectPath(path), shortcut_id, dbus.UInt64(0),
                               dbus.Dictionary({}, signature="sv"))
                return True
        return False

    @dbus.service.method(TEST, in_signature="", out_signature="")
    def HoldVersion(self):
        self.holding = True

    @dbus.service.method(TEST, in_signature="", out_signature="u")
    def HeldVersionAsks(self):
        return len(self.held)

    @dbus.service.method(TEST, in_signature="", out_signature="")
    def ReleaseVersion(self):
        self.holding = False
        held, self.held = self.held, []
        for reply in held:
            reply(dbus.UInt32(1))

    @dbus.service.method(TEST, in_signature="", out_signature="")
    def HoldSourceTypes(self):
        self.holding_types = True

    @dbus.service.method(TEST, in_signature="", out_signature="u")
    def HeldSourceTypeAsks(self):
        return len(self.held_types)

    @dbus.service.method(TEST, in_signature="u", out_signature="")
    def ReleaseSourceTypes(self, types):
        self.holding_types = False
        self.source_types = dbus.UInt32(types)
        held, self.held_types = self.held_types, []
        for reply in held:
            reply(self.source_types)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v",
                         async_callbacks=("reply", "error"))
    def Get(self, interface, name, reply=None, error=None):
        if interface == SHORTCUTS and name == "version":
            if self.holding:
                self.held.append(reply)
            else:
                reply(dbus.UInt32(1))
            return
        if interface == SCREENCAST and name == "AvailableSourceTypes":
            if self.holding_types:
                self.held_types.append(reply)
                return
            if self.source_types is not None:
                reply(self.source_types)
                return
        error(dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.UnknownProperty"))

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        if interface == SHORTCUTS:
            return {"version": dbus.UInt32(1)}
        raise dbus.exceptions.DBusException("no such interface", name="org.freedesktop.DBus.Error.UnknownInterface")


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus)
    # The name last: a client that sees it finds the object already there.
    name = dbus.service.BusName(PORTAL, bus)
    GLib.MainLoop().run()
    del name, portal


if __name__ == "__main__":
    main()
