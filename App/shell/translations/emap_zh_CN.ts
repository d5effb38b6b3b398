<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>EMapEditWidget</name>
    <message>
        <source>Map Name:</source>
        <translation>地图名称：</translation>
    </message>
    <message>
        <source>Select Picture:</source>
        <translation>选择图片：</translation>
    </message>
    <message>
        <source>Describe:</source>
        <translation>描述：</translation>
    </message>
    <message>
        <source>Browser</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Select a map</source>
        <translation>选择地图</translation>
    </message>
    <message>
        <source>Image Files(*.jpg *.bmp *.png)</source>
        <translation>图片文件(*.jpg *.bmp *.png)</translation>
    </message>
    <message>
        <source>img save fail!</source>
        <translation>图片保存失败！</translation>
    </message>
    <message>
        <source>Map can't be null!</source>
        <translation>地图不能为空！</translation>
    </message>
    <message>
        <source>Map name can't be null!</source>
        <translation>地图名称不能为空！</translation>
    </message>
    <message>
        <source>Url can't be null!</source>
        <translation>图片路径不能为空！</translation>
    </message>
    <message>
        <source>name is too long!</source>
        <translation>名称太长！</translation>
    </message>
    <message>
        <source>Pictures are not supported,please choose another!</source>
        <translation>不支持该图片，请重新选择！</translation>
    </message>
    <message>
        <source>Hot zone already exists!</source>
        <translation>热区已存在！</translation>
    </message>
    <message>
        <source>Picture already exists!</source>
        <translation>图片已存在！</translation>
    </message>
</context>
<context>
    <name>EMapGraphicsScene</name>
    <message>
        <source>Device exists already!</source>
        <translation>设备已存在！</translation>
    </message>
</context>
<context>
    <name>EMapGraphicsView</name>
    <message>
        <source>Add Map</source>
        <translation>添加地图</translation>
    </message>
    <message>
        <source>Image load fail!</source>
        <translation>图片加载失败！</translation>
    </message>
    <message>
        <source>Add Hotzone</source>
        <translation>添加热区</translation>
    </message>
    <message>
        <source>Edit Map</source>
        <translation>编辑地图</translation>
    </message>
    <message>
        <source>Please select a Hotzone!</source>
        <translation>请选择热区！</translation>
    </message>
    <message>
        <source>Edit Hotzone</source>
        <translation>编辑热区</translation>
    </message>
    <message>
        <source>Delete this map,really?</source>
        <translation>确定删除该地图吗？</translation>
    </message>
    <message>
        <source>Delete hotzone,really?</source>
        <translation>确定删除该热区吗？</translation>
    </message>
    <message>
        <source>Please select a Device!</source>
        <translation>请选择设备！</translation>
    </message>
    <message>
        <source>Delete Device,really?</source>
        <translation>确定删除该设备吗？</translation>
    </message>
</context>
<context>
    <name>EMapMainWidget</name>
    <message>
        <source>View model</source>
        <translation>浏览模式</translation>
    </message>
    <message>
        <source>Edit model</source>
        <translation>编辑模式</translation>
    </message>
    <message>
        <source>Edit map</source>
        <translation>编辑地图</translation>
    </message>
    <message>
        <source>Delete map</source>
        <translation>删除地图</translation>
    </message>
    <message>
        <source>Add hotzone</source>
        <translation>添加热区</translation>
    </message>
    <message>
        <source>Edit hotzone</source>
        <translation>编辑热区</translation>
    </message>
    <message>
        <source>Delete hotzone</source>
        <translation>删除热区</translation>
    </message>
    <message>
        <source>Delete device</source>
        <translation>删除设备</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>电子地图</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Return</source>
        <translation>还原到主窗口</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
</context>
<context>
    <name>wqMoveItem</name>
    <message>
        <source>Device Name:</source>
        <translation>设备名称：</translation>
    </message>
    <message>
        <source>Device State:</source>
        <translation>设备状态：</translation>
    </message>
    <message>
        <source>online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>offline</source>
        <translation>离线</translation>
    </message>
</context>
</TS>
