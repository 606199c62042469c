#!/usr/bin/python3
"""A GTK 3 question with Yes and No, Yes focused: what Orca should speak with
no doubt, to tell a fault of the test's desktop from a fault of the game."""
import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

dialog = Gtk.MessageDialog(message_type=Gtk.MessageType.QUESTION, buttons=Gtk.ButtonsType.YES_NO,
                           text="Ready to play?")
dialog.set_title("Question")
dialog.set_default_response(Gtk.ResponseType.YES)
dialog.run()
