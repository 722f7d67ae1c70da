# Pastes the clipboard into a new hidden drawing of a running office suite
# (reached through the UNO pipe named by the first argument) and prints the
# number of shapes and the first one's size in 0.01 mm:
#   shapes N size WIDTH HEIGHT
import os
import sys
import time

import uno
from com.sun.star.beans import PropertyValue


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def main():
    pipe = sys.argv[1]
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.time() + 90
    while True:
        try:
            ctx = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            break
        except Exception:
            if time.time() > deadline:
                raise
            time.sleep(0.2)
    smgr = ctx.ServiceManager
    desktop = smgr.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    doc = desktop.loadComponentFromURL("private:factory/sdraw", "_blank", 0, (prop("Hidden", True),))
    frame = doc.getCurrentController().getFrame()
    dispatcher = smgr.createInstanceWithContext("com.sun.star.frame.DispatchHelper", ctx)
    dispatcher.executeDispatch(frame, ".uno:Paste", "", 0, ())
    page = doc.getDrawPages().getByIndex(0)
    count = page.getCount()
    width = height = 0
    if count > 0:
        size = page.getByIndex(0).getSize()
        width, height = size.Width, size.Height
    print("shapes %d size %d %d" % (count, width, height))
    sys.stdout.flush()
    # The test stops the office suite; taking the bridge down from here can
    # crash the interpreter on its way out, so it leaves at once.
    os._exit(0)


main()
