<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AddDevicePage</name>
    <message>
        <source>Device Edit</source>
        <translation>设备编辑</translation>
    </message>
    <message>
        <source>Encoder</source>
        <translation>编码器</translation>
    </message>
    <message>
        <source>Common Login</source>
        <translation>普通登录</translation>
    </message>
    <message>
        <source>Reverse Login</source>
        <translation>反向登录</translation>
    </message>
    <message>
        <source>QX</source>
        <translation>QX</translation>
    </message>
    <message>
        <source>Tavrin</source>
        <translation>Tavrin</translation>
    </message>
    <message>
        <source>HIK</source>
        <translation>HIK</translation>
    </message>
    <message>
        <source>ONVIF</source>
        <translation>ONVIF</translation>
    </message>
    <message>
        <source>LG</source>
        <translation>LG</translation>
    </message>
    <message>
        <source>group by device</source>
        <translation>按设备分组</translation>
    </message>
    <message>
        <source>Save alarm video</source>
        <translation>保存报警录像</translation>
    </message>
    <message>
        <source>save and continue</source>
        <translation>保存并继续</translation>
    </message>
    <message>
        <source>save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Device Name:</source>
        <translation>设备名称：</translation>
    </message>
    <message>
        <source>Device Style:</source>
        <translation>设备类型：</translation>
    </message>
    <message>
        <source>Login Style:</source>
        <translation>登录方式：</translation>
    </message>
    <message>
        <source>Manufacturer:</source>
        <translation>厂商：</translation>
    </message>
    <message>
        <source>IP/Domain Name:</source>
        <translation>IP/域名：</translation>
    </message>
    <message>
        <source>Device Port:</source>
        <translation>设备端口：</translation>
    </message>
    <message>
        <source>User Name:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Modify Device</source>
        <translation>修改设备</translation>
    </message>
    <message>
        <source>Please complete the options with * !</source>
        <translation>请填写带 * 的选项！</translation>
    </message>
    <message>
        <source>Data is not complete</source>
        <translation>数据不完整</translation>
    </message>
    <message>
        <source>The port number must be in the range of 2 to 65535 !</source>
        <translation>端口号必须在 2 到 65535 之间！</translation>
    </message>
    <message>
        <source>Invalid ip!</source>
        <translation>无效的 IP！</translation>
    </message>
    <message>
        <source>The device name already exists,
 please input again !</source>
        <translation>设备名称已存在，
请重新输入！</translation>
    </message>
    <message>
        <source>Repeat device name</source>
        <translation>设备名称重复</translation>
    </message>
    <message>
        <source>The device has been added,
 please input again !</source>
        <translation>该设备已添加，
请重新输入！</translation>
    </message>
    <message>
        <source>Repeat device</source>
        <translation>设备重复</translation>
    </message>
    <message>
        <source>Are you sure to cancel without save the device?</source>
        <translation>确定不保存设备而取消吗？</translation>
    </message>
</context>
<context>
    <name>AddGateGuard</name>
    <message>
        <source>Fail</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Device is locked</source>
        <translation>设备已锁定</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>超时</translation>
    </message>
    <message>
        <source>Wrong Passwd</source>
        <translation>密码错误</translation>
    </message>
    <message>
        <source>Join the blacklist</source>
        <translation>已加入黑名单</translation>
    </message>
    <message>
        <source>System busy</source>
        <translation>系统繁忙</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Gate Guard</source>
        <translation>门禁</translation>
    </message>
    <message>
        <source>Device Name:</source>
        <translation>设备名称：</translation>
    </message>
    <message>
        <source>Device Style:</source>
        <translation>设备类型：</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP：</translation>
    </message>
    <message>
        <source>Device Port:</source>
        <translation>设备端口：</translation>
    </message>
    <message>
        <source>Local IP:</source>
        <translation>本地 IP：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>SN Code:</source>
        <translation>SN 码：</translation>
    </message>
    <message>
        <source>Get Device Info</source>
        <translation>获取设备信息</translation>
    </message>
    <message>
        <source>Save And Add</source>
        <translation>保存并添加</translation>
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
        <source>Edit Device</source>
        <translation>编辑设备</translation>
    </message>
    <message>
        <source>Please complete the options with * !</source>
        <translation>请填写带 * 的选项！</translation>
    </message>
    <message>
        <source>Data is not complete</source>
        <translation>数据不完整</translation>
    </message>
    <message>
        <source>The device name already exists,
 please input again !</source>
        <translation>设备名称已存在，
请重新输入！</translation>
    </message>
    <message>
        <source>Repeat device name</source>
        <translation>设备名称重复</translation>
    </message>
    <message>
        <source>The device has been added,
 please input again !</source>
        <translation>该设备已添加，
请重新输入！</translation>
    </message>
    <message>
        <source>Repeat device</source>
        <translation>设备重复</translation>
    </message>
    <message>
        <source>Init SDK Fail!</source>
        <translation>SDK 初始化失败！</translation>
    </message>
    <message>
        <source>Get the device message successful!</source>
        <translation>获取设备信息成功！</translation>
    </message>
</context>
<context>
    <name>GroupManage</name>
    <message>
        <source>Add Group</source>
        <translation>添加分组</translation>
    </message>
    <message>
        <source>Modify Group</source>
        <translation>修改分组</translation>
    </message>
    <message>
        <source>Delete Group</source>
        <translation>删除分组</translation>
    </message>
</context>
<context>
    <name>GroupManageTable</name>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Belong to the device</source>
        <translation>所属设备</translation>
    </message>
    <message>
        <source>Position Name</source>
        <translation>点位名称</translation>
    </message>
</context>
<context>
    <name>GroupSetWidget</name>
    <message>
        <source>Add Group</source>
        <translation>添加分组</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Shift In</source>
        <translation>移入</translation>
    </message>
    <message>
        <source>Shift Out</source>
        <translation>移出</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Selected List</source>
        <translation>已选列表</translation>
    </message>
    <message>
        <source>Group Name: </source>
        <translation>分组名称：</translation>
    </message>
    <message>
        <source>Select Resource: </source>
        <translation>选择资源：</translation>
    </message>
    <message>
        <source>Group_</source>
        <translation>分组_</translation>
    </message>
    <message>
        <source>Modify Group</source>
        <translation>修改分组</translation>
    </message>
    <message>
        <source>The group name is empty!</source>
        <translation>分组名称为空！</translation>
    </message>
    <message>
        <source>Empty name!</source>
        <translation>名称为空！</translation>
    </message>
    <message>
        <source>The group is empty!</source>
        <translation>分组为空！</translation>
    </message>
    <message>
        <source>Empty Group!</source>
        <translation>空分组！</translation>
    </message>
    <message>
        <source>The group name is repeated!</source>
        <translation>分组名称重复！</translation>
    </message>
    <message>
        <source>Are you sure to cancel without save?</source>
        <translation>确定不保存而取消吗？</translation>
    </message>
</context>
<context>
    <name>GroupView</name>
    <message>
        <source>Group List</source>
        <translation>分组列表</translation>
    </message>
    <message>
        <source>Please select a group at first!</source>
        <translation>请先选择一个分组！</translation>
    </message>
    <message>
        <source>can't modify p2p group!</source>
        <translation>不能修改 P2P 分组！</translation>
    </message>
    <message>
        <source>Please select a group first!</source>
        <translation>请先选择一个分组！</translation>
    </message>
    <message>
        <source>can't delete p2p group!</source>
        <translation>不能删除 P2P 分组！</translation>
    </message>
    <message>
        <source>Delete group, really?</source>
        <translation>确定删除分组吗？</translation>
    </message>
</context>
<context>
    <name>HasManageDeviceWidget</name>
    <message>
        <source>Automatic Search</source>
        <translation>自动搜索</translation>
    </message>
    <message>
        <source>Register Search</source>
        <translation>注册搜索</translation>
    </message>
    <message>
        <source>Add Device</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Delete Device</source>
        <translation>删除设备</translation>
    </message>
    <message>
        <source>All Device</source>
        <translation>全部设备</translation>
    </message>
    <message>
        <source>Local Device</source>
        <translation>本地设备</translation>
    </message>
    <message>
        <source>P2P Device</source>
        <translation>P2P 设备</translation>
    </message>
    <message>
        <source>Register Device</source>
        <translation>注册设备</translation>
    </message>
    <message>
        <source>Gate Guard Mode</source>
        <translation>门禁模式</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Number: </source>
        <translation>数量：</translation>
    </message>
    <message>
        <source>Online: </source>
        <translation>在线：</translation>
    </message>
    <message>
        <source>Reverse registration listening is not enabled!!</source>
        <translation>未启用反向注册监听！！</translation>
    </message>
    <message>
        <source>The key can't be NULL!</source>
        <translation>关键字不能为空！</translation>
    </message>
</context>
<context>
    <name>ManageDeviceTable</name>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Offline/Wrong Passwd</source>
        <translation>离线/密码错误</translation>
    </message>
    <message>
        <source>Offline/Timeout</source>
        <translation>离线/超时</translation>
    </message>
    <message>
        <source>Offline/Device is locked</source>
        <translation>离线/设备已锁定</translation>
    </message>
    <message>
        <source>Offline/Join the blacklist</source>
        <translation>离线/已加入黑名单</translation>
    </message>
    <message>
        <source>Offline/System Busy</source>
        <translation>离线/系统繁忙</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>通道</translation>
    </message>
    <message>
        <source>Alarm</source>
        <translation>报警</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Operate</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>encoder</source>
        <translation>编码器</translation>
    </message>
    <message>
        <source>Please close the Planview first!</source>
        <translation>请先关闭预案！</translation>
    </message>
    <message>
        <source>delete it,really?</source>
        <translation>确定删除吗？</translation>
    </message>
    <message>
        <source>The device is already in the planview!</source>
        <translation>该设备已在预案中！</translation>
    </message>
    <message>
        <source>No device is selected,please select again !</source>
        <translation>未选择设备，请重新选择！</translation>
    </message>
    <message>
        <source>Delete Selected Devices?</source>
        <translation>删除所选设备？</translation>
    </message>
    <message>
        <source>%1 device(s) will be deleted; with "Delete linked info" their alarm records and media files go too.</source>
        <translation>将删除 %1 台设备；勾选“删除关联信息”时，其报警记录和媒体文件也一并删除。</translation>
    </message>
    <message>
        <source>Some device are already in the planview!</source>
        <translation>部分设备已在预案中！</translation>
    </message>
    <message>
        <source>device is offline!</source>
        <translation>设备不在线！</translation>
    </message>
    <message>
        <source>The web page of a cloud device cannot be opened here.</source>
        <translation>此处无法打开云设备的网页。</translation>
    </message>
    <message>
        <source>The device address is not a valid host: %1</source>
        <translation>设备地址不是有效的主机：%1</translation>
    </message>
    <message>
        <source>login failed</source>
        <translation>登录失败</translation>
    </message>
    <message>
        <source>device not registered</source>
        <translation>设备未注册</translation>
    </message>
    <message>
        <source>device not imported</source>
        <translation>设备未导入</translation>
    </message>
    <message>
        <source>Not logged in to the cloud, and no cloud account is configured.</source>
        <translation>未登录云平台，也未配置云账号。</translation>
    </message>
    <message>
        <source>No local port is free for the device's web page.</source>
        <translation>没有空闲的本地端口可用于设备网页。</translation>
    </message>
    <message>
        <source>At most six cloud devices' web pages can be open at a time.</source>
        <translation>最多同时打开六个云设备的网页。</translation>
    </message>
</context>
<context>
    <name>OnlineDevicePage</name>
    <message>
        <source>Automatic Search</source>
        <translation>自动搜索</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Device Segment:</source>
        <translation>设备网段：</translation>
    </message>
    <message>
        <source>Search Device Number: </source>
        <translation>搜索到的设备数：</translation>
    </message>
    <message>
        <source>The begin ip invalid!</source>
        <translation>起始 IP 无效！</translation>
    </message>
    <message>
        <source>The last ip invalid!</source>
        <translation>结束 IP 无效！</translation>
    </message>
    <message>
        <source>Two equal ip!</source>
        <translation>两个 IP 相同！</translation>
    </message>
    <message>
        <source>no found!</source>
        <translation>未找到！</translation>
    </message>
    <message>
        <source>Still searching,sure to cancel?</source>
        <translation>仍在搜索，确定取消吗？</translation>
    </message>
</context>
<context>
    <name>OnlineDeviceTable</name>
    <message>
        <source>No device is selected,please select again !</source>
        <translation>未选择设备，请重新选择！</translation>
    </message>
    <message>
        <source>There has a same device has been added, please select again !</source>
        <translation>已添加相同的设备，请重新选择！</translation>
    </message>
    <message>
        <source>not a master, force to add?</source>
        <translation>不是主设备，强制添加吗？</translation>
    </message>
</context>
<context>
    <name>PassWordPage</name>
    <message>
        <source>Login Information</source>
        <translation>登录信息</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>User Name:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>empty valid</source>
        <translation>用户名不能为空</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>序列号</translation>
    </message>
</context>
<context>
    <name>ResourceInGroup</name>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Number: </source>
        <translation>数量：</translation>
    </message>
    <message>
        <source>Please select a group first</source>
        <translation>请先选择一个分组</translation>
    </message>
    <message>
        <source>The key can't be NULL!</source>
        <translation>关键字不能为空！</translation>
    </message>
    <message>
        <source>resource</source>
        <translation>资源</translation>
    </message>
</context>
<context>
    <name>ResourceManege</name>
    <message>
        <source>Resource Management</source>
        <translation>资源管理</translation>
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
        <translation>返回</translation>
    </message>
    <message>
        <source>Device Manage</source>
        <translation>设备管理</translation>
    </message>
    <message>
        <source>Group Manage</source>
        <translation>分组管理</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
</context>
<context>
    <name>ReverseRegisterPage</name>
    <message>
        <source>Register Search</source>
        <translation>注册搜索</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Search Device Number: </source>
        <translation>搜索到的设备数：</translation>
    </message>
</context>
<context>
    <name>ReverseRegisterTable</name>
    <message>
        <source>No device is selected,please select again !</source>
        <translation>未选择设备，请重新选择！</translation>
    </message>
</context>
<context>
    <name>UpgradePage</name>
    <message>
        <source>Device Upgrade</source>
        <translation>设备升级</translation>
    </message>
    <message>
        <source>Upgrade File Path:</source>
        <translation>升级文件路径：</translation>
    </message>
    <message>
        <source>Select...</source>
        <translation>选择...</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Select a Upgrade file!</source>
        <translation>选择升级文件！</translation>
    </message>
    <message>
        <source>Upgrade Files(*.bin)</source>
        <translation>升级文件(*.bin)</translation>
    </message>
    <message>
        <source>Please select a upgrade file first!</source>
        <translation>请先选择升级文件！</translation>
    </message>
    <message>
        <source>Start Upgrade Fail!</source>
        <translation>启动升级失败！</translation>
    </message>
    <message>
        <source>Are you sure to cancel?</source>
        <translation>确定取消吗？</translation>
    </message>
    <message>
        <source>Upgrade Success!</source>
        <translation>升级成功！</translation>
    </message>
    <message>
        <source>Upgrade Fail!</source>
        <translation>升级失败！</translation>
    </message>
    <message>
        <source>Upgrade Fail,No Right!</source>
        <translation>升级失败，无权限！</translation>
    </message>
    <message>
        <source>Upgrade Fail,Vision Error!</source>
        <translation>升级失败，版本错误！</translation>
    </message>
    <message>
        <source>Upgrade Fail,Device Is Backing Up!</source>
        <translation>升级失败，设备正在备份！</translation>
    </message>
</context>
<context>
    <name>SlaveUi</name>
    <message>
        <source>Return</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Sub-station</source>
        <translation>子站</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Sub-station Config</source>
        <translation>子站配置</translation>
    </message>
</context>
<context>
    <name>SlaveTable</name>
    <message>
        <source>ALL</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Sub-station Name</source>
        <translation>子站名称</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Operate</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>OnLine</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>OffLine</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Offline/Device is locked</source>
        <translation>离线/设备已锁定</translation>
    </message>
    <message>
        <source>Offline/Wrong passwd</source>
        <translation>离线/密码错误</translation>
    </message>
    <message>
        <source>Offline/Timeout</source>
        <translation>离线/超时</translation>
    </message>
    <message>
        <source>Offline/Join the blacklist</source>
        <translation>离线/已加入黑名单</translation>
    </message>
    <message>
        <source>Offline/System busy</source>
        <translation>离线/系统忙</translation>
    </message>
    <message>
        <source>The sub-station could not be deleted.</source>
        <translation>子站无法删除。</translation>
    </message>
</context>
<context>
    <name>SlaveSet</name>
    <message>
        <source>Device config</source>
        <translation>设备配置</translation>
    </message>
    <message>
        <source>Related channel</source>
        <translation>关联通道</translation>
    </message>
    <message>
        <source>User Manage</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一步</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Channel is empty!</source>
        <translation>通道为空！</translation>
    </message>
    <message>
        <source>The sub-station could not be saved.</source>
        <translation>子站无法保存。</translation>
    </message>
    <message>
        <source>Cancel?</source>
        <translation>取消？</translation>
    </message>
</context>
<context>
    <name>SlaveInfo</name>
    <message>
        <source>Sub-station Name:</source>
        <translation>子站名称：</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>UserName:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>PassWord:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Remark:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>Signin device</source>
        <translation>登录设备</translation>
    </message>
    <message>
        <source>Invalid name!</source>
        <translation>名称无效！</translation>
    </message>
    <message>
        <source>Invalid IP!</source>
        <translation>IP无效！</translation>
    </message>
    <message>
        <source>Invalid Port!</source>
        <translation>端口无效！</translation>
    </message>
    <message>
        <source>Invalid user name!</source>
        <translation>用户名无效！</translation>
    </message>
    <message>
        <source>Invalid PassWord!</source>
        <translation>密码无效！</translation>
    </message>
    <message>
        <source>Remark is too long!</source>
        <translation>备注过长！</translation>
    </message>
    <message>
        <source>login successful!</source>
        <translation>登录成功！</translation>
    </message>
    <message>
        <source>Device is locked</source>
        <translation>设备已锁定</translation>
    </message>
    <message>
        <source>Wrong passwd</source>
        <translation>密码错误</translation>
    </message>
    <message>
        <source>Timeout</source>
        <translation>超时</translation>
    </message>
    <message>
        <source>Join the blacklist</source>
        <translation>已加入黑名单</translation>
    </message>
    <message>
        <source>System busy</source>
        <translation>系统忙</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
</context>
<context>
    <name>SetChannelTable</name>
    <message>
        <source>Number</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
</context>
<context>
    <name>SlaveSetChannelTable</name>
    <message>
        <source>Related Channel</source>
        <translation>关联通道</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
</context>
<context>
    <name>SlaveSetUser</name>
    <message>
        <source>Add User</source>
        <translation>添加用户</translation>
    </message>
</context>
<context>
    <name>SlaveSetUserTable</name>
    <message>
        <source>Number</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>UserName</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Remark</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Operate</source>
        <translation>操作</translation>
    </message>
</context>
<context>
    <name>SlaveSetAddUserWidget</name>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>UserName:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>PassWd:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Right:</source>
        <translation>权限：</translation>
    </message>
    <message>
        <source>Remark:</source>
        <translation>备注：</translation>
    </message>
    <message>
        <source>Invalid Name!</source>
        <translation>名称无效！</translation>
    </message>
    <message>
        <source>Invalid PassWord!</source>
        <translation>密码无效！</translation>
    </message>
    <message>
        <source>Remark is too long!</source>
        <translation>备注过长！</translation>
    </message>
</context>
<context>
    <name>RightTree</name>
    <message>
        <source>Menu Right</source>
        <translation>菜单权限</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>PlayBack</source>
        <translation>回放</translation>
    </message>
    <message>
        <source>AlarmManage</source>
        <translation>报警管理</translation>
    </message>
    <message>
        <source>LogFind</source>
        <translation>日志查询</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>远程</translation>
    </message>
</context>
<context>
    <name>NVDConfigWidget</name>
    <message>
        <source>device config</source>
        <translation>设备配置</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>managed</source>
        <translation>已管理</translation>
    </message>
    <message>
        <source>Id</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>User</source>
        <translation>用户</translation>
    </message>
    <message>
        <source>Pass</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>UnManaged</source>
        <translation>未管理</translation>
    </message>
    <message>
        <source>add failed!</source>
        <translation>添加失败！</translation>
    </message>
    <message>
        <source>user or pass invalid!</source>
        <translation>用户名或密码无效！</translation>
    </message>
    <message>
        <source>net error, time out!</source>
        <translation>网络错误，超时！</translation>
    </message>
    <message>
        <source>locked!</source>
        <translation>已锁定！</translation>
    </message>
    <message>
        <source>not nvd device!</source>
        <translation>不是解码器设备！</translation>
    </message>
    <message>
        <source>node exists!</source>
        <translation>节点已存在！</translation>
    </message>
    <message>
        <source>added by other!</source>
        <translation>已被其他主机添加！</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>user or pass invalid</source>
        <translation>用户名或密码无效</translation>
    </message>
</context>
<context>
    <name>NVDOperatorWidget</name>
    <message>
        <source>modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>link</source>
        <translation>关联</translation>
    </message>
    <message>
        <source>unlink</source>
        <translation>取消关联</translation>
    </message>
</context>
<context>
    <name>HttpProxyManager</name>
    <message>
        <source>Not logged in to the cloud, and no cloud account is configured.</source>
        <translation>未登录云端,且未配置云账号。</translation>
    </message>
</context>
</TS>