"""What the accessibility scripts ask of the session bus they run in."""

from gi.repository import Gio, GLib


def bus_has_owner(name):
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus", "NameHasOwner",
                              GLib.Variant("(s)", (name,)), GLib.VariantType("(b)"),
                              Gio.DBusCallFlags.NONE, -1, None)
    return reply.unpack()[0]
