// Plovix's window service for GNOME Shell 43 and 44.
const {Gio, GLib, Meta, Shell} = imports.gi;
const ExtensionUtils = imports.misc.extensionUtils;

const {WindowsService} = ExtensionUtils.getCurrentExtension().imports.windows_service;

class Extension {
    enable() {
        this._service = new WindowsService({Gio, GLib, Meta, Shell, display: global.display});
        this._service.start();
    }

    disable() {
        this._service.stop();
        this._service = null;
    }
}

function init() {
    return new Extension();
}
