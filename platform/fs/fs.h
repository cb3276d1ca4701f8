#pragma once
// The DOS namespace: everything programs use to reach files through drive letters.
#include "platform/fs/attrib.h"
#include "platform/fs/drives.h"
#include "platform/fs/error.h"
#include "platform/fs/file.h"
#include "platform/fs/find.h"
#include "platform/fs/names.h"
#include "platform/fs/ops.h"
#include "platform/fs/path.h"
#include "platform/fs/volume.h"
#include "platform/fs/windirs.h"
