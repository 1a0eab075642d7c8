# Sources of this folder, added to zelvcore with zelv_sources().
