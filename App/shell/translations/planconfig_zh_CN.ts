<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>PlanConfigCtrlBar</name>
    <message>
        <source>View Plan</source>
        <translation>预案</translation>
    </message>
</context>
<context>
    <name>PlanConfigWidget</name>
    <message>
        <source>Plan Config</source>
        <translation>预案配置</translation>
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
        <source>Restore</source>
        <translation>还原</translation>
    </message>
</context>
<context>
    <name>PlanViewBar</name>
    <message>
        <source>New View Plan</source>
        <translation>新建预案</translation>
    </message>
    <message>
        <source>Plan Name:</source>
        <translation>预案名称:</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
</context>
<context>
    <name>PlanViewCardWidget</name>
    <message>
        <source>View name</source>
        <translation>视图名称</translation>
    </message>
    <message>
        <source>The planview could not be deleted,
 please try again !</source>
        <translation>预案无法删除,
 请重试!</translation>
    </message>
    <message>
        <source>Delete planview</source>
        <translation>删除预案</translation>
    </message>
    <message>
        <source>User %1 delete the planview config(%2)!</source>
        <translation>用户 %1 删除了预案配置(%2)!</translation>
    </message>
</context>
<context>
    <name>PlanViewIcon</name>
    <message>
        <source>Enabled</source>
        <translation>已启用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Disenable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Delete the planview?</source>
        <translation>确定删除该预案吗?</translation>
    </message>
</context>
<context>
    <name>PlanViewSetRight</name>
    <message>
        <source>Org Tree</source>
        <translation>组织树</translation>
    </message>
    <message>
        <source>Memo</source>
        <translation>备注</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>PlanViewSetWidget</name>
    <message>
        <source>Save planview</source>
        <translation>保存预案</translation>
    </message>
    <message>
        <source>The planview could not be stored,
 please try again !</source>
        <translation>预案无法保存,
 请重试!</translation>
    </message>
    <message>
        <source>Empty planview name</source>
        <translation>预案名称为空</translation>
    </message>
    <message>
        <source>the length of the name for the planview(1~21)
    is incorrect,
    please input again !</source>
        <translation>预案名称长度(1~21)
    不正确,
    请重新输入!</translation>
    </message>
    <message>
        <source>Repeat planview name</source>
        <translation>预案名称重复</translation>
    </message>
    <message>
        <source>The planview name already exists,
 please input again !</source>
        <translation>预案名称已存在,
 请重新输入!</translation>
    </message>
    <message>
        <source>Empty bind data</source>
        <translation>绑定数据为空</translation>
    </message>
    <message>
        <source>The planview does not bind any data !</source>
        <translation>预案未绑定任何数据!</translation>
    </message>
    <message>
        <source>Planview repeat</source>
        <translation>预案重复</translation>
    </message>
    <message>
        <source>This planview is repeated !</source>
        <translation>该预案重复!</translation>
    </message>
    <message>
        <source>User %1 add new planview config(%2)!</source>
        <translation>用户 %1 添加了新预案配置(%2)!</translation>
    </message>
    <message>
        <source>User %1 modify the planview config(%2)!</source>
        <translation>用户 %1 修改了预案配置(%2)!</translation>
    </message>
    <message>
        <source>View Plan_</source>
        <translation>预案_</translation>
    </message>
</context>
<context>
    <name>PlanViewTable</name>
    <message>
        <source>Window</source>
        <translation>窗口</translation>
    </message>
    <message>
        <source>Bound video resources</source>
        <translation>绑定的视频资源</translation>
    </message>
    <message>
        <source>Switching interval(s)</source>
        <translation>切换间隔(秒)</translation>
    </message>
    <message>
        <source>window</source>
        <translation>窗口</translation>
    </message>
</context>
</TS>
