# Blender's side of the glTF round trip, run headless:
#   blender -b --factory-startup -noaudio --python-exit-code 1 --python blender_move_boxes.py --
#       IN.glb OUT.glb MOVED DX DY DZ FACED FACE_DX
# imports IN as a modder would, moves the object whose name starts with MOVED by (DX, DY, DZ)
# with the translate operator, moves the +X face of the object FACED by FACE_DX in edit mode,
# and exports OUT with the exporter's defaults.
import sys

import bmesh
import bpy

source, target, moved, dx, dy, dz, faced, face_dx = sys.argv[sys.argv.index("--") + 1:]

# The factory start-up scene holds a cube, a light and a camera that would be exported too.
bpy.ops.wm.read_factory_settings(use_empty=True)
# Smooth shading runs into a numpy error in this release of the importer.
bpy.ops.import_scene.gltf(filepath=source, import_shading='FLAT')


def make_only_active(prefix):
    matches = [o for o in bpy.data.objects if o.name.startswith(prefix)]
    if len(matches) != 1:
        raise RuntimeError(f"{len(matches)} objects named {prefix}...")
    bpy.ops.object.select_all(action='DESELECT')
    matches[0].select_set(True)
    bpy.context.view_layer.objects.active = matches[0]
    return matches[0]


make_only_active(moved)
if bpy.ops.transform.translate(value=(float(dx), float(dy), float(dz))) != {'FINISHED'}:
    raise RuntimeError("the object did not move")

box = make_only_active(faced)
bpy.ops.object.mode_set(mode='EDIT')
mesh = bmesh.from_edit_mesh(box.data)
right = max(vertex.co.x for vertex in mesh.verts)
for vertex in mesh.verts:
    vertex.select_set(vertex.co.x == right)
mesh.select_flush(True)
bmesh.update_edit_mesh(box.data)
if bpy.ops.transform.translate(value=(float(face_dx), 0.0, 0.0)) != {'FINISHED'}:
    raise RuntimeError("the face did not move")
bpy.ops.object.mode_set(mode='OBJECT')

bpy.ops.export_scene.gltf(filepath=target)
