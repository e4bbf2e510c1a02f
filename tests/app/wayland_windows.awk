# Reads a Wayland client's protocol log (WAYLAND_DEBUG=1) and prints one line for each top-level
# window: its title, its app id, its parent's title and whether it came up, that is whether the
# client drew a buffer into it after acknowledging the compositor's first configure:
#   title|app id|parent's title|shown or hidden
function id(text) {
    sub(/^[^@]*@/, "", text)
    sub(/[^0-9].*$/, "", text)
    return text
}
function quoted(line) {
    sub(/^[^"]*"/, "", line)
    sub(/"[^"]*$/, "", line)
    return line
}
/ -> xdg_wm_base@[0-9]+\.get_xdg_surface\(/ {
    split($0, parts, "new id ")
    split(parts[2], ids, ", ")
    surfaceOf[id(ids[1])] = id(ids[2])
}
/ -> xdg_surface@[0-9]+\.get_toplevel\(/ {
    xdg = id($3)
    split($0, parts, "new id ")
    top = id(parts[2])
    order[++count] = top
    xdgOf[top] = xdg
    topOfXdg[xdg] = top
    topOfSurface[surfaceOf[xdg]] = top
}
/ -> xdg_toplevel@[0-9]+\.set_title\(/ { title[id($3)] = quoted($0) }
/ -> xdg_toplevel@[0-9]+\.set_app_id\(/ { app[id($3)] = quoted($0) }
/ -> xdg_toplevel@[0-9]+\.set_parent\(/ {
    split($0, parts, "set_parent\\(")
    parent[id($3)] = parts[2] ~ /^nil/ ? "" : id(parts[2])
}
/ -> xdg_surface@[0-9]+\.ack_configure\(/ { acknowledged[topOfXdg[id($3)]] = 1 }
/ -> wl_surface@[0-9]+\.attach\(wl_buffer@/ {
    top = topOfSurface[id($3)]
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
