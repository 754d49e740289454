// What the shell tells Plovix of other programs' windows, and does to them at its request, on a
// Wayland desktop where no program may do so itself. Shared by the extension's forms for GNOME
// 43-44 (imports) and 45 and later (modules): it takes what it uses from the shell as arguments.

var WindowsService = class {
    constructor({Gio, GLib, Meta, Shell, display}) {
        this._Gio = Gio;
        this._GLib = GLib;
        this._Meta = Meta;
        this._Shell = Shell;
        this._display = display;
        this._exported = null;
        this._tracked = new Map();
        this._created = 0;
        this._idle = 0;
    }

    start() {
        const bus = this._Gio.DBus.session;
        this._exported = this._Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._exported.export(bus, PATH);
        this._created = this._display.connect('window-created', (display, window) => {
            this._track(window);
            if (this._normal(window))
                this._changed();
        });
        for (const window of this._display.list_all_windows())
            this._track(window);
    }

    stop() {
        if (this._idle)
            this._GLib.source_remove(this._idle);
        this._idle = 0;
        if (this._created)
            this._display.disconnect(this._created);
        this._created = 0;
        for (const window of [...this._tracked.keys()])
            this._untrack(window);
        if (this._exported)
            this._exported.unexport();
        this._exported = null;
    }

    ListWindowsAsync(parameters, invocation) {
        this._ifPlovix(invocation, () => new this._GLib.Variant('(a(sssssbbu))', [this._list()]));
    }

    MinimizeAsync([ids], invocation) {
        this._ifPlovix(invocation, () => {
            const done = [];
            for (const [id, window] of this._chosen(ids)) {
                if (window.minimized)
                    continue;
                window.minimize();
                if (window.minimized)
                    done.push(id);
            }
            return new this._GLib.Variant('(as)', [done]);
        });
    }

    UnminimizeAsync([ids], invocation) {
        this._ifPlovix(invocation, () => {
            const done = [];
            for (const [id, window] of this._chosen(ids)) {
                if (!window.minimized)
                    continue;
                window.unminimize();
                done.push(id);
            }
            return new this._GLib.Variant('(as)', [done]);
        });
    }

    // Only Plovix is answered: the owner of its name, or another connection of the same process
    // (its GLib connection) under the same user. Anyone else learns nothing and changes nothing.
    _ifPlovix(invocation, answer) {
        this._isPlovix(invocation.get_sender()).then(allowed => {
            if (!allowed || !this._exported) {
                invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                    'Only Plovix may use this object');
                return;
            }
            invocation.return_value(answer());
        }).catch(error => {
            invocation.return_dbus_error('org.freedesktop.DBus.Error.Failed', String(error));
        });
    }

    async _isPlovix(sender) {
        const owner = await this._askBus('GetNameOwner', PLOVIX_NAME);
        if (!sender || owner === null)
            return false;
        if (owner === sender)
            return true;
        const [ownerPid, senderPid, ownerUid, senderUid] = await Promise.all([
            this._askBus('GetConnectionUnixProcessID', owner),
            this._askBus('GetConnectionUnixProcessID', sender),
            this._askBus('GetConnectionUnixUser', owner),
            this._askBus('GetConnectionUnixUser', sender),
        ]);
        return ownerPid !== null && ownerPid === senderPid &&
            ownerUid !== null && ownerUid === senderUid;
    }

    // The bus's answer about a name, or null when it has none.
    _askBus(method, name) {
        return new Promise(resolve => {
            this._Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus',
                'org.freedesktop.DBus', method, new this._GLib.Variant('(s)', [name]), null,
                this._Gio.DBusCallFlags.NONE, -1, null, (connection, result) => {
                    try {
                        resolve(connection.call_finish(result).deepUnpack()[0]);
                    } catch (error) {
                        resolve(null);
                    }
                });
        });
    }

    // What the user sees as an application's window: not a desktop drawn in a normal window (the
    // desktop icons extension's), which keeps itself out of the overview and the task bar.
    _normal(window) {
        return window.get_window_type() === this._Meta.WindowType.NORMAL &&
            !window.is_override_redirect() && !window.is_skip_taskbar();
    }

    _normalWindows() {
        return this._display.list_all_windows().filter(window => this._normal(window))
            .slice(0, MAX_WINDOWS);
    }

    _list() {
        const tracker = this._Shell.WindowTracker.get_default();
        return this._normalWindows().map(window => {
            const app = tracker.get_window_app(window);
            const appId = app && !app.is_window_backed() ? app.get_id() ?? '' : '';
            return [
                String(window.get_id()),
                cut(appId.replace(/\.desktop$/, '')),
                cut(window.get_wm_class()),
                cut(window.get_title()),
                cut(window.get_role()),
                window.is_fullscreen(),
                window.minimized,
                Math.max(window.get_pid(), 0),
            ];
        });
    }

    // The normal windows of the ids given, as [id, window]; ids that are not numbers are skipped.
    _chosen(ids) {
        const byId = new Map(this._normalWindows().map(window => [String(window.get_id()), window]));
        const chosen = new Map();
        for (const id of ids.slice(0, MAX_WINDOWS)) {
            if (/^[0-9]{1,20}$/.test(id) && byId.has(id))
                chosen.set(id, byId.get(id));
        }
        return chosen;
    }

    _track(window) {
        if (this._tracked.has(window))
            return;
        const handlers = ['notify::fullscreen', 'notify::title', 'notify::minimized'].map(
            signal => window.connect(signal, () => {
                if (this._normal(window))
                    this._changed();
            }));
        handlers.push(window.connect('unmanaged', () => {
            const normal = this._normal(window);
            this._untrack(window);
            if (normal)
                this._changed();
        }));
        this._tracked.set(window, handlers);
    }

    _untrack(window) {
        for (const handler of this._tracked.get(window) ?? [])
            window.disconnect(handler);
        this._tracked.delete(window);
    }

    // Told once per pass of the main loop however many windows changed in it.
    _changed() {
        if (this._idle || !this._exported)
            return;
        this._idle = this._GLib.idle_add(this._GLib.PRIORITY_DEFAULT_IDLE, () => {
            this._idle = 0;
            if (this._exported)
                this._exported.emit_signal('WindowsChanged', null);
            return this._GLib.SOURCE_REMOVE;
        });
    }
};

const PATH = '/app/plovix/Plovix/ShellWindows';
const PLOVIX_NAME = 'app.plovix.Plovix';
const MAX_WINDOWS = 2000;
const MAX_TEXT = 1024;

const INTERFACE = `<node>
  <interface name="app.plovix.Plovix.ShellWindows">
    <method name="ListWindows">
      <arg type="a(sssssbbu)" direction="out" name="windows"/>
    </method>
    <method name="Minimize">
      <arg type="as" direction="in" name="ids"/>
      <arg type="as" direction="out" name="minimized"/>
    </method>
    <method name="Unminimize">
      <arg type="as" direction="in" name="ids"/>
      <arg type="as" direction="out" name="unminimized"/>
    </method>
    <signal name="WindowsChanged"/>
  </interface>
</node>`;

// At most MAX_TEXT characters, never half of one.
function cut(text) {
    return Array.from(text ?? '').slice(0, MAX_TEXT).join('');
}
