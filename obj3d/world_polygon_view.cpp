/*
 * Copies level-0 polygons into a flat view, clearing the old content first, so a null or unloaded
 * mesh leaves it empty.
 */
#include "obj3d/world_polygon_view.h"

#include "obj3d/mesh.h"

void WorldPolygonView::SetAnimTexture(AnimTexture* texture) {
  if (mesh) mesh->SetAnimTexture(texture);
}

void ViewOfMesh(Mesh* mesh, WorldPolygonView* out) {
  out->polygons.clear();
  out->mesh = mesh;
  if (!mesh || !mesh->lods[0]) return;
  MeshModel& model = *mesh->lods[0];
  out->polygons.resize(model.polygons.size());
  for (size_t i = 0; i < model.polygons.size(); ++i) {
    MeshPolygon& source = model.polygons[i];
    WorldPolygon& p = out->polygons[i];
    p.material = source.tag;
    p.flags = source.flags;
    // Points into the model's own polygon array, so the view must be rebuilt if that array is
    // reallocated or freed.
    p.drawnFlags = &source.flags;
    const int32_t n = PolygonCornerCount(source.flags);
    for (int32_t k = 0; k < n && source.corners; ++k) {
      const MeshVertex* v = source.corners[k];
      if (v) p.corners[k] = Vec3{v->x, v->y, v->z};
    }
  }
}
