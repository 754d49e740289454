// Plovix's window service for GNOME Shell 45 and later.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import Meta from 'gi://Meta';
import Shell from 'gi://Shell';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

import {WindowsService} from './windows_service.js';

export default class PlovixWindowsExtension extends Extension {
    enable() {
        this._service = new WindowsService({Gio, GLib, Meta, Shell, display: global.display});
        this._service.start();
    }

    disable() {
        this._service.stop();
        this._service = null;
    }
}
