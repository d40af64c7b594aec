#!/usr/bin/env python3
"""A small WebKitGTK browser that keeps its website data in PROFILE and lets
WebKitWebDriver drive it (MiniBrowser's automation mode keeps nothing on disk):
the browser tests start it, speak WebDriver to it, stop it and start it again
on the same folder, as a player closes and opens a browser.

Usage: WEBKIT_INSPECTOR_SERVER=127.0.0.1:PORT webkit_keeper.py PROFILE NAME
(NAME is the browser name the WebDriver session asks for)."""

import os
import signal
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402


def main():
    profile, name = sys.argv[1], sys.argv[2]
    manager = WebKit2.WebsiteDataManager(base_data_directory=os.path.join(profile, "data"),
                                         base_cache_directory=os.path.join(profile, "cache"))
    context = WebKit2.WebContext.new_with_website_data_manager(manager)
    context.set_automation_allowed(True)
    windows = []

    def new_view(_session):
        view = WebKit2.WebView(web_context=context, is_controlled_by_automation=True)
        window = Gtk.Window()
        window.set_default_size(480, 854)
        window.add(view)
        window.show_all()
        windows.append(window)
        return view

    def started(_context, session):
        info = WebKit2.ApplicationInfo()
        info.set_name(name)
        info.set_version(1, 0, 0)
        session.set_application_info(info)
        session.connect("create-web-view", new_view)

    context.connect("automation-started", started)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, Gtk.main_quit)
    Gtk.main()


if __name__ == "__main__":
    main()
