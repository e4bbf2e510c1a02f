# Reads a Wayland client's protocol log (WAYLAND_DEBUG=1) and prints one line for each top-level
# window: its title, its app id, its parent's title and whether it came up, that is whether the
# client drew a buffer into it after acknowledging the compositor's first configure:
#   title|app id|parent's title|shown or hidden
# Only the client's own requests count, the lines with " -> "; what stands before that (a time
# stamp whose width varies) is left aside.
function id(text) {
    sub(/^[^@]*@/, "", text)
    sub(/[^0-9].*$/, "", text)
    return text
}
function quoted(text) {
    sub(/^[^"]*"/, "", text)
    sub(/"[^"]*$/, "", text)
    return text
}
/ -> / {
    call = $0
    sub(/^.* -> /, "", call)
    object = id(call)
    split(call, parts, "new id ")
}
/ -> xdg_wm_base@[0-9]+\.get_xdg_surface\(/ {
    split(parts[2], ids, ", ")
    surfaceOf[id(ids[1])] = id(ids[2])
}
/ -> xdg_surface@[0-9]+\.get_toplevel\(/ {
    top = id(parts[2])
    order[++count] = top
    topOfXdg[object] = top
    topOfSurface[surfaceOf[object]] = top
}
/ -> xdg_toplevel@[0-9]+\.set_title\(/ { title[object] = quoted(call) }
/ -> xdg_toplevel@[0-9]+\.set_app_id\(/ { app[object] = quoted(call) }
/ -> xdg_toplevel@[0-9]+\.set_parent\(/ {
    split(call, after, "set_parent\\(")
    parent[object] = after[2] ~ /^nil/ ? "" : id(after[2])
}
/ -> xdg_surface@[0-9]+\.ack_configure\(/ { acknowledged[topOfXdg[object]] = 1 }
/ -> wl_surface@[0-9]+\.attach\(wl_buffer@/ {
    top = topOfSurface[object]
    if (top != "" && acknowledged[top]) {
        drawn[top] = 1
    }
}
END {
    for (i = 1; i <= count; ++i) {
        top = order[i]
        printf "%s|%s|%s|%s\n", title[top], app[top], title[parent[top]], drawn[top] ? "shown" : "hidden"
    }
}
