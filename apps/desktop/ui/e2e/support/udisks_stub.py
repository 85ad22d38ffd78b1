# A stand-in udisks2 for the browser suite: owns org.freedesktop.UDisks2 on the private bus
# given as the first argument and serves a USB stick whose one partition is mounted at the
# folder given as the second. Unmounting empties its mount points; powering the stick off
# takes it away. Prints "ready" once the name is owned, and each action as "<object> <method>".

import sys

from gi.repository import Gio, GLib

ROOT = "/org/freedesktop/UDisks2"
XML = """<node>
  <interface name="org.freedesktop.DBus.ObjectManager">
    <method name="GetManagedObjects"><arg type="a{oa{sa{sv}}}" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.UDisks2.Filesystem">
    <method name="Mount"><arg type="a{sv}" direction="in"/><arg type="s" direction="out"/></method>
    <method name="Unmount"><arg type="a{sv}" direction="in"/></method>
  </interface>
  <interface name="org.freedesktop.UDisks2.Drive">
    <method name="Eject"><arg type="a{sv}" direction="in"/></method>
    <method name="PowerOff"><arg type="a{sv}" direction="in"/></method>
  </interface>
</node>"""

address, mount_point = sys.argv[1], sys.argv[2]
# The partition starts unmounted: mounted file systems are listed from the mount table, which a
# test cannot add to.
state = {"present": True, "mounted": False}


def objects():
    if not state["present"]:
        return "@a{oa{sa{sv}}} {}"
    points = f"[b'{mount_point}']" if state["mounted"] else "@aay []"
    return (
        "{objectpath '/org/freedesktop/UDisks2/drives/Stick': {'org.freedesktop.UDisks2.Drive': {'Removable': <true>, "
        "'CanPowerOff': <true>, 'Ejectable': <false>, 'ConnectionBus': <'usb'>}}, "
        "objectpath '/org/freedesktop/UDisks2/block_devices/sdb1': {'org.freedesktop.UDisks2.Block': {'Device': "
        "<b'/dev/sdb1'>, 'DeviceNumber': <uint64 2065>, 'Drive': <objectpath '/org/freedesktop/UDisks2/drives/Stick'>, "
        "'IdLabel': <'STICK'>, 'IdType': <'vfat'>, 'IdUsage': <'filesystem'>}, 'org.freedesktop.UDisks2.Partition': "
        "{'Table': <objectpath '/org/freedesktop/UDisks2/block_devices/sdb'>}, 'org.freedesktop.UDisks2.Filesystem': "
        f"{{'MountPoints': <{points}>}}}}}}"
    )


def on_call(connection, sender, path, interface, method, parameters, invocation):
    if method == "GetManagedObjects":
        invocation.return_value(GLib.Variant.parse(None, f"({objects()},)", None, None))
        return
    print(f"{path[len(ROOT):]} {method}", flush=True)
    if method == "Unmount":
        state["mounted"] = False
    elif method == "Mount":
        state["mounted"] = True
        invocation.return_value(GLib.Variant("(s)", (mount_point,)))
        return
    elif method in ("PowerOff", "Eject"):
        state["present"] = False
    invocation.return_value(None)


node = Gio.DBusNodeInfo.new_for_xml(XML)
connection = Gio.DBusConnection.new_for_address_sync(
    address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None
)
connection.register_object(ROOT, node.interfaces[0], on_call, None, None)
connection.register_object(ROOT + "/block_devices/sdb1", node.interfaces[1], on_call, None, None)
connection.register_object(ROOT + "/drives/Stick", node.interfaces[2], on_call, None, None)
connection.call_sync(
    "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
    GLib.Variant("(su)", ("org.freedesktop.UDisks2", 4)), GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, -1, None,
)
print("ready", flush=True)
GLib.MainLoop().run()
